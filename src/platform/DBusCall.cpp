/*
 * Turns Qt's pending D-Bus calls into awaitable tasks; a property read is a Get call sent the same
 * way, so both hand back the raw reply or an error message.
 */
#include "DBusCall.h"

#include <QCoroSignal>
#include <QDBusPendingCallWatcher>

QCoro::Task<QDBusMessage> callDBus(QDBusConnection bus, QDBusMessage call, int timeoutMs)
{
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, timeoutMs));
    // A call that has already finished, as one that failed on sending may have, is answered
    // without a trip through the event loop.
    if (!watcher.isFinished())
        co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    co_return watcher.reply();
}

QCoro::Task<QDBusMessage> readDBusProperty(QDBusConnection bus, QString service, QString path, QString interface,
                                           QString property, int timeoutMs)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << interface << property;
    co_return co_await callDBus(bus, call, timeoutMs);
}
