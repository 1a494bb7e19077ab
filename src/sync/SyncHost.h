#pragma once

#include "model/StoreProfile.h"
#include "prefs/SyncProviderKind.h"

#include <QCoroTask>
#include <QList>
#include <QUuid>
#include <optional>

class StoreCoordinator;
struct LaunchEnvironment;

// What sync back ends read of the application model that hosts them.
// Why a provider asks for a copy of the active store before it wipes it.
enum class SafetyCopyReason { disconnect, freshStart };

class SyncHost
{
public:
    virtual ~SyncHost() = default;

    virtual QUuid activeProfileID() const = 0;
    // Read whenever an interval timer is built.
    virtual int syncIntervalMinutes() const = 0;
    // The open store: its current context, its container, the data folder. A pass asks anew after
    // every wait and never keeps a context across one.
    virtual StoreCoordinator &storeCoordinator() const = 0;
    // Grows whenever the open store is replaced or emptied. A pass records it at its start and ends
    // without writing once it differs.
    virtual qint64 storeEpoch() const = 0;
    // Grows whenever that profile's data is emptied or replaced (a wipe, an erase, a damaged store put
    // aside or restored over), never by a switch between profiles, which leaves every profile's data
    // as it was.
    virtual qint64 dataReplacements(const QUuid &profileID) const = 0;
    // Rebuilds everything derived from the store after a provider changed it.
    virtual void reloadFromStore() = 0;
    virtual const LaunchEnvironment &launchEnvironment() const = 0;
    // Whether the active profile syncs with the own server (off under the disable-sync switch).
    virtual bool usesTevraServerSync() const = 0;
    // Deletes the active store's data (not its settings) and reloads; false when clearing failed.
    virtual bool resetLocalData() = 0;
    // Writes a backup of the active store into its profile's safety folder, never pruned, before a
    // provider wipes it; nothing for an in-memory store. Throws an AppError saying why when the copy
    // cannot be written, and the caller then wipes nothing.
    virtual QCoro::Task<> writeSafetyCopy(SafetyCopyReason reason) = 0;
    // Writes the copy again for the same wipe, as writeSafetyCopy does, then removes the copy written
    // last, which missed a save: one wipe leaves one copy.
    virtual QCoro::Task<> replaceSafetyCopy(SafetyCopyReason reason) = 0;
    // Whether the open store is an in-memory stand-in for a store file that failed to open.
    virtual bool storeIsStandIn() const = 0;

    // ---- The profile operations of the connect flows ----
    virtual const QList<StoreProfile> &profiles() const = 0;
    // The base, or the base with the smallest number from 2 that no profile (but `ignoring`) is named.
    virtual QString uniqueProfileName(const QString &base, const std::optional<QUuid> &ignoring) const = 0;
    // Renames the active profile, uniquely among the other profiles.
    virtual void updateProfileInRegistry(const QString &name) = 0;
    // Sets the active profile's kind in the registry.
    virtual void updateActiveProfile(SyncProviderKind kind) = 0;
    // Registers a profile without switching to it.
    virtual void addSyncProfile(const QUuid &id, const QString &name, SyncProviderKind kind) = 0;
    // Asks for a switch to the profile; it runs on a later turn and ends with a provider reload.
    virtual void switchProfile(const QUuid &id) = 0;

protected:
    SyncHost() = default;
    SyncHost(const SyncHost &) = default;
    SyncHost &operator=(const SyncHost &) = default;
};
