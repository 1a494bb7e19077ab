#include "StatusNotifierWatcherWait.h"

#include <QDBusConnectionInterface>

StatusNotifierWatcherWait::StatusNotifierWatcherWait(QDBusConnection bus, std::chrono::milliseconds limit,
                                                     QObject *parent)
    : QObject(parent),
      m_bus(std::move(bus)),
      m_watcher(QString::fromLatin1(watcherService), m_bus, QDBusServiceWatcher::WatchForRegistration)
{
    m_limit.setSingleShot(true);
    m_limit.setInterval(limit);
    connect(&m_limit, &QTimer::timeout, this, [this] { finish(false); });
    connect(&m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { finish(true); });
}

void StatusNotifierWatcherWait::start()
{
    m_limit.start();
    // Registered before the watcher above began to watch: asked once.
    const QDBusConnectionInterface *bus = m_bus.isConnected() ? m_bus.interface() : nullptr;
    if (bus && bus->isServiceRegistered(QString::fromLatin1(watcherService)))
        QTimer::singleShot(0, this, [this] { finish(true); });
}

void StatusNotifierWatcherWait::finish(bool found)
{
    if (m_finished)
        return;
    m_finished = true;
    m_limit.stop();
    emit finished(found);
}
