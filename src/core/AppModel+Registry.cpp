// Profile registry operations used by the sync settings and the sync model.
#include "AppModel.h"

#include "model/StoreCoordinator.h"
#include "time/AppClock.h"

#include <QSet>

void AppModel::updateActiveProfile(SyncProviderKind kind)
{
    m_store->setProfileKind(kind, m_activeProfileID);
    copyRegistry();
}

void AppModel::addSyncProfile(const QUuid &id, const QString &name, SyncProviderKind kind)
{
    StoreProfile profile;
    profile.id = id;
    profile.name = uniqueProfileName(name);
    profile.kind = kind;
    profile.createdAt = AppClock::now();
    registerProfile(profile);
}

void AppModel::registerProfile(const StoreProfile &profile)
{
    m_store->registry().profiles.append(profile);
    m_store->writeRegistry();
    // Listed at once: a switch into it may be refused, or wait its turn.
    copyRegistry();
}

StoreProfile AppModel::registerLocalProfile(const QString &name)
{
    const StoreProfile profile{QUuid::createUuid(), name, SyncProviderKind::local, AppClock::now(), std::nullopt};
    registerProfile(profile);
    return profile;
}

void AppModel::updateProfileInRegistry(const QString &name)
{
    // The profile's own name does not count as taken: reconnecting "Acme" keeps "Acme".
    m_store->renameProfile(m_activeProfileID, uniqueProfileName(name, m_activeProfileID));
    copyRegistry();
}

QString AppModel::uniqueProfileName(const QString &base, const std::optional<QUuid> &ignoring) const
{
    // The registry, not the model's copy: a profile registered earlier in this turn counts too.
    QSet<QString> taken = m_reservedProfileNames;
    for (const StoreProfile &profile : m_store->registry().profiles) {
        if (profile.id != ignoring)
            taken.insert(profile.name);
    }
    if (!taken.contains(base))
        return base;
    for (int number = 2;; ++number) {
        const QString candidate = base + QLatin1Char(' ') + QString::number(number);
        if (!taken.contains(candidate))
            return candidate;
    }
}
