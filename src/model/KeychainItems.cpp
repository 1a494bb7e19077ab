/*
 * Gives the process one credential store and sends the reads and writes of items through it. An
 * override takes its place while set; otherwise the store is built at its first use and kept.
 */
#include "KeychainItems.h"

#include "platform/KeychainCredentialStore.h"
#include "platform/MemoryCredentialStore.h"
#include "prefs/BundleInfo.h"
#include "prefs/LaunchSwitches.h"

#include <memory>

namespace {

CredentialStore *storeOverride = nullptr;

CredentialStore &processStore()
{
    // The switch is asked once, so changing it later has no effect on the store already built.
    static const std::unique_ptr<CredentialStore> store = []() -> std::unique_ptr<CredentialStore> {
        if (usesInMemoryAPI())
            return std::make_unique<MemoryCredentialStore>();
        return std::make_unique<KeychainCredentialStore>();
    }();
    return *store;
}

} // namespace

CredentialStore &credentialStore()
{
    return storeOverride ? *storeOverride : processStore();
}

void setCredentialStoreOverride(CredentialStore *store)
{
    // The pointer is not owned: the caller keeps the store alive while it is installed.
    storeOverride = store;
}

std::optional<QString> readKeychainItem(const QString &service, const QString &account)
{
    return credentialStore().read(service, account);
}

QCoro::Task<int> writeKeychainItem(std::optional<QString> value, QString service, QString account)
{
    return credentialStore().write(std::move(value), std::move(service), std::move(account));
}

QString keychainServiceName(const QString &suffix)
{
    const auto &identifier = BundleInfo::main().identifier;
    const QString base = identifier && !identifier->isEmpty() ? *identifier : QStringLiteral("com.marovane.tick-well");
    return base + suffix;
}
