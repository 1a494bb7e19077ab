// The own server's entry points: typed connects, pairing links and the confirmation's answers.
#include "SyncModel.h"

#include "PairingLink.h"
#include "SyncHost.h"
#include "SyncProvider.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleURLSchemes.h"
#include "prefs/LaunchSwitches.h"
#include "prefs/Log.h"

bool SyncModel::refusedAsSyncDisabled(const char *what) const
{
    if (!isSyncDisabledByLaunch(m_host.launchEnvironment()))
        return false;
    // The profile could never sync, so nothing about it changes.
    qCInfo(Log::sync).noquote()
        << QStringLiteral("Ignored %1: sync is disabled for this launch").arg(QLatin1String(what));
    return true;
}

std::optional<QString> SyncModel::ownServerRefusal() const
{
    if (m_host.storeIsStandIn())
        return QStringLiteral("sync.error.store_unavailable");
    // Also a Harvest profile that has the local provider because this build cannot sync it.
    if (m_provider->kind() == SyncProviderKind::harvest || activeProfileKind() == SyncProviderKind::harvest)
        return QStringLiteral("sync.error.local_profile_required");
    if (!m_factories.contains(SyncProviderKind::tevraServer))
        return QStringLiteral("sync.error.provider_unavailable");
    return std::nullopt;
}

QCoro::Task<> SyncModel::connectTevraServer(QUrl baseURL, QString token)
{
    if (refusedAsSyncDisabled("a server connect"))
        co_return;
    if (const auto refusal = ownServerRefusal()) {
        setCoordinatorError(localizedText(*refusal));
        co_return;
    }
    setCoordinatorError(std::nullopt);
    OwnServerConnection *connection = tevraServerProvider();
    // The provider stays alive for the connect even when a switch replaces it meanwhile.
    const std::shared_ptr<SyncProvider> held = m_provider;
    co_await connection->connect(std::move(baseURL), std::move(token));
}

QCoro::Task<bool> SyncModel::pairTevraServer(QUrl link)
{
    if (refusedAsSyncDisabled("a pairing link"))
        co_return false;
    // Checked before anything is installed: a bad link changes nothing and sends nothing.
    if (!PairingLink::parse(link, bundleURLSchemes())) {
        qCWarning(Log::sync) << "Refused an invalid pairing link";
        setCoordinatorError(localizedText(QStringLiteral("sync.tevra_server.error.invalid_pairing_link")));
        co_return false;
    }
    if (const auto refusal = ownServerRefusal()) {
        setCoordinatorError(localizedText(*refusal));
        co_return false;
    }
    setCoordinatorError(std::nullopt);
    OwnServerConnection *connection = tevraServerProvider();
    const std::shared_ptr<SyncProvider> held = m_provider;
    co_return co_await connection->handlePairingLink(std::move(link));
}

void SyncModel::completeTevraServerConnect(bool startFresh)
{
    if (OwnServerConnection *connection = ownServerConnection())
        connection->completeConnect(startFresh);
}

void SyncModel::cancelTevraServerConnect()
{
    if (OwnServerConnection *connection = ownServerConnection())
        connection->cancelPendingConnect();
}
