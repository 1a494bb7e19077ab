#pragma once

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusMessage>

// Sends a method call and waits for the reply without blocking the event loop. A missing service,
// an error reply, a closed bus and no answer within `timeoutMs` all come back as an error message.
QCoro::Task<QDBusMessage> callDBus(QDBusConnection bus, QDBusMessage call, int timeoutMs);

// The value of one property (org.freedesktop.DBus.Properties.Get), or an error message.
QCoro::Task<QDBusMessage> readDBusProperty(QDBusConnection bus, QString service, QString path, QString interface,
                                           QString property, int timeoutMs);
