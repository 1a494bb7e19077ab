/*
 * Waits for a status notifier watcher to appear on D-Bus and reports the outcome once through
 * `finished`. `start()` sets the time limit going, then looks for an X11 tray and asks the bus: a
 * registered watcher gives true, an X11 tray or the time limit gives false. These paths meet in
 * `finish()`, where the first to arrive wins and later ones are dropped.
 */
#include "StatusNotifierWatcherWait.h"

#include "X11Connection.h"
#include "X11SystemTray.h"

#include <QCoreApplication>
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
    connect(&m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { finish(true); });
}

StatusNotifierWatcherWait::~StatusNotifierWatcherWait()
{
    stopWatchingTheTray();
}

void StatusNotifierWatcherWait::start()
{
    m_limit.start();
    // Watched for before the tray is looked for, so one that comes up in between is not missed.
    if (const auto x11 = X11Connection::current()) {
        m_managerAtom = x11->atom("MANAGER");
        m_traySelection = x11->atom(X11SystemTray::selection);
        if (m_managerAtom != XCB_ATOM_NONE && m_traySelection != XCB_ATOM_NONE)
            QCoreApplication::instance()->installNativeEventFilter(this);
    }
    if (X11SystemTray::isRunning()) {
        // Queued, so `finished` is not emitted while the caller is still inside `start()`.
        QMetaObject::invokeMethod(this, [this] { finish(false); }, Qt::QueuedConnection);
        return;
    }
    QDBusConnectionInterface *bus = m_bus.isConnected() ? m_bus.interface() : nullptr;
    // Without a bus there is nobody to ask; the time limit or an X11 tray still ends the wait.
    if (!bus)
        return;
    // Registered before the watcher above began to watch: asked once, without waiting for the answer
    // (the launch goes on meanwhile).
    auto *asked = new QDBusPendingCallWatcher(
        bus->asyncCall(QStringLiteral("NameHasOwner"), QString::fromLatin1(watcherService)), this);
    connect(asked, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<bool> registered = *call;
        // An error or a "no" decides nothing, as the watcher may still register before the time
        // limit.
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
    stopWatchingTheTray();
    // Emitted last, so a handler finds the timer stopped and the filter removed.
    emit finished(found);
}

void StatusNotifierWatcherWait::stopWatchingTheTray()
{
    // Qt ignores the removal of a filter that is not installed, so this may run in `finish()` and
    // again in the destructor.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

bool StatusNotifierWatcherWait::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit only marks an event sent by another client: 0xa1 & 0x7f gives 0x21, which is 33,
    // a client message.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    // In a MANAGER message the second data word names the selection that gained an owner, so
    // managers of other selections are passed over.
    const auto *announcement = static_cast<const xcb_client_message_event_t *>(message);
    // Reported from the event loop, not from inside Qt's handling of the X event; Qt's tray sees
    // the message too.
    if (announcement->type == m_managerAtom && announcement->format == 32
        && announcement->data.data32[1] == m_traySelection)
        QMetaObject::invokeMethod(this, [this] { finish(false); }, Qt::QueuedConnection);
    return false;
}
