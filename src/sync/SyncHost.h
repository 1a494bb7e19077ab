#pragma once

#include <QUuid>

// What sync back ends read of the application model that hosts them.
class SyncHost
{
public:
    virtual ~SyncHost() = default;

    virtual QUuid activeProfileID() const = 0;
    // Read whenever an interval timer is built.
    virtual int syncIntervalMinutes() const = 0;

protected:
    SyncHost() = default;
    SyncHost(const SyncHost &) = default;
    SyncHost &operator=(const SyncHost &) = default;
};
