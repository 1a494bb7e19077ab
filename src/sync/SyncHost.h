#pragma once

#include <QCoroTask>
#include <QUuid>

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

protected:
    SyncHost() = default;
    SyncHost(const SyncHost &) = default;
    SyncHost &operator=(const SyncHost &) = default;
};
