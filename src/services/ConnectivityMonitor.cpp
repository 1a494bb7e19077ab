/*
 * Turns the source's reports into a status and calls back when the network returns. Both start and
 * handleReachability go through apply, which drops repeats, so listeners hear only real changes.
 */
#include "ConnectivityMonitor.h"

ConnectivityMonitor::ConnectivityMonitor(ConnectivitySource &source, LaunchEnvironment launch, QObject *parent)
    : QObject(parent), m_source(source), m_launch(std::move(launch))
{
}

void ConnectivityMonitor::start()
{
    if (m_hasStarted)
        return;
    m_hasStarted = true;
    if (simulatesOffline(m_launch)) {
        apply(Status::offline);
        return;
    }
    // Connected before the source starts, so no report is missed; reading the state afterwards
    // covers a source that already knew it.
    connect(&m_source, &ConnectivitySource::reachabilityChanged, this, &ConnectivityMonitor::handleReachability);
    m_source.start();
    handleReachability(m_source.reachability());
}

void ConnectivityMonitor::handleReachability(ConnectivitySource::Reachability reachability)
{
    switch (reachability) {
    case ConnectivitySource::Reachability::online:
        apply(Status::online);
        return;
    case ConnectivitySource::Reachability::offline:
        apply(Status::offline);
        return;
    case ConnectivitySource::Reachability::unknown:
        return;
    }
}

void ConnectivityMonitor::apply(Status status)
{
    if (status == m_status)
        return;
    const Status previous = m_status;
    m_status = status;
    emit statusChanged();
    // Going from unknown to online isn't a return, so a first report doesn't run the callback.
    if (status == Status::online && previous == Status::offline && m_onCameOnline)
        m_onCameOnline();
}
