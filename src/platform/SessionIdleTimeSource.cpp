/*
 * Asks the session bus how long the user has been idle, starting with Mutter and falling back to
 * the screensaver. `idleSeconds()` loops over `read()`, which makes one call and sorts the outcome
 * into a value, a passing failure or an absent service. Only absence moves `m_service` on, and it
 * never moves back. Readings may overlap while they wait, and they share `m_service`.
 */
#include "SessionIdleTimeSource.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QPointer>
#include <qcorosignal.h>

namespace {

QDBusMessage callOf(bool mutter)
{
    // Mutter answers in milliseconds, the screensaver in seconds.
    return mutter ? QDBusMessage::createMethodCall(
               QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
               QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime"))
                  : QDBusMessage::createMethodCall(
                      QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                      QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("GetSessionIdleTime"));
}

bool meansAbsent(QDBusError::ErrorType type)
{
    // These errors make the source drop the service for good; others, such as a timeout, keep it
    // for the next reading.
    switch (type) {
    case QDBusError::ServiceUnknown:
    case QDBusError::UnknownObject:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownMethod:
    case QDBusError::NotSupported:
    case QDBusError::AccessDenied:
    case QDBusError::Disconnected:
        return true;
    default:
        return false;
    }
}

} // namespace

SessionIdleTimeSource::SessionIdleTimeSource(const QDBusConnection &bus, int timeoutMs, QObject *parent)
    : IdleTimeSource(parent), m_bus(bus), m_timeoutMs(timeoutMs)
{
    if (!m_bus.isConnected())
        giveUp();
}

QCoro::Task<std::optional<double>> SessionIdleTimeSource::idleSeconds()
{
    // The source may be deleted during the wait, so no member is touched after it until this
    // pointer has been checked.
    const QPointer<SessionIdleTimeSource> self(this);
    while (m_service != Service::none) {
        const Service service = m_service;
        const Reading reading = co_await read(service);
        if (!self)
            co_return std::nullopt;
        if (!reading.absent)
            co_return reading.seconds;
        // Another reading may have moved on already while this one waited.
        if (m_service == service)
            m_service = service == Service::mutter ? Service::screenSaver : Service::none;
        if (m_service == Service::none)
            giveUp();
    }
    co_return std::nullopt;
}

QCoro::Task<SessionIdleTimeSource::Reading> SessionIdleTimeSource::read(Service service)
{
    const bool mutter = service == Service::mutter;
    QDBusPendingCallWatcher watcher(m_bus.asyncCall(callOf(mutter), m_timeoutMs));
    co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    const QDBusMessage reply = watcher.reply();
    if (reply.type() == QDBusMessage::ErrorMessage)
        co_return Reading{std::nullopt, meansAbsent(QDBusError(reply).type())};
    bool ok = false;
    const double value = reply.arguments().value(0).toDouble(&ok);
    // A reply without a number, or with a negative one, gives no time but does not count as
    // absence.
    if (!ok || value < 0)
        co_return Reading{};
    // An answer of 2500 means 2.5 seconds from Mutter and 2500 seconds from the screensaver.
    co_return Reading{mutter ? value / 1000.0 : value, false};
}

void SessionIdleTimeSource::giveUp()
{
    m_service = Service::none;
    qInfo(
        "Idle time: the session offers neither the Mutter idle monitor nor the screensaver interface; "
        "idle detection is not available");
    emit availabilityChanged();
}
