#include "KeychainCredentialStore.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {

// Runs one keychain job to its end. The Secret Service answers over the local D-Bus, so the wait
// is short; the nested loop keeps the interface synchronous for the callers that need it.
template <typename Job>
void runToEnd(Job &job)
{
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

std::optional<QString> KeychainCredentialStore::read(const QString &service, const QString &account)
{
    const QPair<QString, QString> key{service, account};
    if (const auto it = m_cache.constFind(key); it != m_cache.constEnd())
        return *it;

    QKeychain::ReadPasswordJob job(service);
    job.setKey(account);
    runToEnd(job);
    std::optional<QString> value;
    if (job.error() == QKeychain::NoError) {
        const QByteArray bytes = job.binaryData();
        const QString text = QString::fromUtf8(bytes);
        if (text.toUtf8() == bytes)
            value = text;
    }
    // Only a definite answer is cached; a locked or absent keyring is asked again next time.
    if (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound)
        m_cache.insert(key, value);
    return value;
}

int KeychainCredentialStore::write(const std::optional<QString> &value, const QString &service, const QString &account)
{
    const QPair<QString, QString> key{service, account};
    QKeychain::DeletePasswordJob remove(service);
    remove.setKey(account);
    runToEnd(remove);
    if (remove.error() == QKeychain::NoError || remove.error() == QKeychain::EntryNotFound)
        m_cache.insert(key, std::nullopt);
    else
        m_cache.remove(key);
    if (!value)
        return 0;

    QKeychain::WritePasswordJob add(service);
    add.setKey(account);
    add.setBinaryData(value->toUtf8());
    runToEnd(add);
    if (add.error() != QKeychain::NoError) {
        m_cache.remove(key);
        return int(add.error());
    }
    m_cache.insert(key, *value);
    return 0;
}
