#pragma once

#include <functional>

// The network reachability monitor as the application starts it.
class ConnectivityWatching
{
public:
    virtual ~ConnectivityWatching() = default;
    // Called on the main thread whenever the status changes from offline to online.
    virtual void setOnCameOnline(std::function<void()> callback) = 0;
    // Starts watching; later calls do nothing.
    virtual void start() = 0;

protected:
    ConnectivityWatching() = default;
    ConnectivityWatching(const ConnectivityWatching &) = default;
    ConnectivityWatching &operator=(const ConnectivityWatching &) = default;
};
