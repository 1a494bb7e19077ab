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
    m_store->registry().profiles.append(profile);
    m_store->writeRegistry();
    copyRegistry();
}

void AppModel::updateProfileInRegistry(const QString &name)
{
    m_store->renameProfile(m_activeProfileID, uniqueProfileName(name));
    copyRegistry();
}

QString AppModel::uniqueProfileName(const QString &base) const
{
    QSet<QString> taken;
    for (const StoreProfile &profile : m_profiles)
        taken.insert(profile.name);
    if (!taken.contains(base))
        return base;
    for (int number = 2;; ++number) {
        const QString candidate = base + QLatin1Char(' ') + QString::number(number);
        if (!taken.contains(candidate))
            return candidate;
    }
}
