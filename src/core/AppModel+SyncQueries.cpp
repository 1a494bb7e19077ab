// Which sync the active profile uses and which providers the user may set up.
#include "AppModel.h"

#include "model/StoreCoordinator.h"
#include "prefs/Preferences.h"
#include "sync/SyncProvider.h"

// Adds two counters, so a move in either one changes the result: 2 containers installed and 1
// local clear give 3.
int AppModel::storeEpoch() const
{
    return m_store->containersInstalled() + m_localDataClears;
}

int AppModel::syncIntervalMinutes() const
{
    return m_prefs.syncIntervalMinutes();
}

// Gives nullopt when no listed profile has the active ID, so a comparison with a kind is then
// simply false.
std::optional<SyncProviderKind> AppModel::activeProfileKind() const
{
    for (const StoreProfile &profile : m_profiles) {
        if (profile.id == m_activeProfileID)
            return profile.kind;
    }
    return std::nullopt;
}

bool AppModel::usesTevraServerSync() const
{
    if (isSyncDisabledByLaunch(m_options.launch))
        return false;
    // A profile already on the own server keeps it even when the build no longer offers it.
    if (activeProfileKind() == SyncProviderKind::tevraServer)
        return true;
    // Reached also by a profile of another kind or by none listed: the build's offer and the
    // user's setting must then both say yes.
    return isSyncProviderAvailable(SyncProviderKind::tevraServer) && m_prefs.syncEnabled();
}

bool AppModel::usesHarvestSync() const
{
    if (isSyncDisabledByLaunch(m_options.launch))
        return false;
    // Availability alone is enough here, with no preference asked. The profile's kind decides only
    // when the build does not offer this provider.
    if (isSyncProviderAvailable(SyncProviderKind::harvest))
        return true;
    return activeProfileKind() == SyncProviderKind::harvest;
}

bool AppModel::isSyncProviderEnabled(SyncProviderKind kind) const
{
    switch (kind) {
    case SyncProviderKind::local:
        return true;
    case SyncProviderKind::tevraServer:
        return usesTevraServerSync();
    case SyncProviderKind::harvest:
        return usesHarvestSync();
    }
    Q_UNREACHABLE();
}

bool AppModel::usesRemoteSync() const
{
    return usesTevraServerSync() || usesHarvestSync();
}

std::optional<SyncProviderKind> AppModel::activeSyncProviderKind() const
{
    const SyncProvider *provider = syncProvider();
    // No provider and a local one give the same nullopt, so callers cannot tell the two apart.
    if (!provider || provider->kind() == SyncProviderKind::local)
        return std::nullopt;
    return provider->kind();
}
