#pragma once

#include "core/ConnectivityWatching.h"
#include "platform/ConnectivitySource.h"
#include "prefs/LaunchSwitches.h"

#include <QObject>
#include <functional>

// Whether the network can be reached, and the moment it comes back after an outage, so a remote
// sync can run at once. Unknown until the first report; a report the source cannot tell (unknown)
// changes nothing. With the simulate-offline switch it is offline from the start and never watches.
// Main thread only.
class ConnectivityMonitor final : public QObject, public ConnectivityWatching
{
    Q_OBJECT

public:
    enum class Status { unknown, online, offline };
    Q_ENUM(Status)

    ConnectivityMonitor(ConnectivitySource &source, LaunchEnvironment launch, QObject *parent = nullptr);

    Status status() const { return m_status; }
    // Runs on every change from offline to online.
    void setOnCameOnline(std::function<void()> callback) override { m_onCameOnline = std::move(callback); }
    // Starts watching; later calls do nothing.
    void start() override;
    // The only way the status changes.
    void apply(Status status);

signals:
    void statusChanged();

private:
    void handleReachability(ConnectivitySource::Reachability reachability);

    ConnectivitySource &m_source;
    LaunchEnvironment m_launch;
    Status m_status = Status::unknown;
    std::function<void()> m_onCameOnline;
    bool m_hasStarted = false;
};
