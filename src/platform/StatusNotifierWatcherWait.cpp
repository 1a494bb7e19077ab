#include "StatusNotifierWatcherWait.h"

#include "X11Connection.h"
#include "X11SystemTray.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

StatusNotifierWatcherWait::StatusNotifierWatcherWait(QDBusConnection bus, std::chrono::milliseconds limit,
                                                     QObject *parent)
    : QObject(parent),
      m_bus(std::move(bus)),
      m_watcher(QString::fromLatin1(watcherService), m_bus, QDBusServiceWatcher::WatchForRegistration)
{
    m_limit.setSingleShot(true);
    m_limit.setInterval(limit);
    connect(&m_limit, &QTimer::timeout, this, [this] { finish(false); });
    m_trayLook.setInterval(trayLookInterval);
    connect(&m_trayLook, &QTimer::timeout, this, [this] {
        if (X11SystemTray::isRunning())
            finish(false);
    });
    connect(&m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { finish(true); });
}

void StatusNotifierWatcherWait::start()
{
    m_limit.start();
    if (X11SystemTray::isRunning()) {
        QMetaObject::invokeMethod(this, [this] { finish(false); }, Qt::QueuedConnection);
        return;
    }
    // A tray that comes up meanwhile is looked for every tenth of a second: a cheap question to the
    // X server, asked only while the wait lasts.
    if (X11Connection::current())
        m_trayLook.start();
    QDBusConnectionInterface *bus = m_bus.isConnected() ? m_bus.interface() : nullptr;
    if (!bus)
        return;
    // Registered before the watcher above began to watch: asked once, without waiting for the answer
    // (the launch goes on meanwhile).
    auto *asked = new QDBusPendingCallWatcher(
        bus->asyncCall(QStringLiteral("NameHasOwner"), QString::fromLatin1(watcherService)), this);
    connect(asked, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<bool> registered = *call;
        if (registered.isValid() && registered.value())
            finish(true);
    });
}

void StatusNotifierWatcherWait::finish(bool found)
{
    if (m_finished)
        return;
    m_finished = true;
    m_limit.stop();
    m_trayLook.stop();
    emit finished(found);
}
