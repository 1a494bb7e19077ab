#pragma once

#include <QUuid>

class StoreCoordinator;
struct LaunchEnvironment;

// What sync back ends read of the application model that hosts them.
class SyncHost
{
public:
    virtual ~SyncHost() = default;

    virtual QUuid activeProfileID() const = 0;
    // Read whenever an interval timer is built.
    virtual int syncIntervalMinutes() const = 0;
    // The active profile's store: its current context, the container behind it (for a read-only
    // context over the last save) and the data folder.
    virtual StoreCoordinator &storeCoordinator() const = 0;
    // Changes whenever the open store is replaced or its data cleared. A step that waited compares
    // it with the value it began with and writes nothing when it differs.
    virtual int storeEpoch() const = 0;
    // Rebuilds everything derived from the store after sync changed it.
    virtual void reloadFromStore() = 0;
    virtual const LaunchEnvironment &launchEnvironment() const = 0;
    // Whether the active profile syncs with its own server.
    virtual bool usesTevraServerSync() const = 0;
    // Clears the open store's data and reloads; false when it could not clear.
    virtual bool resetLocalData() = 0;

protected:
    SyncHost() = default;
    SyncHost(const SyncHost &) = default;
    SyncHost &operator=(const SyncHost &) = default;
};
