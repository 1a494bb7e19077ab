/*
 * Acts as a notification server whose replies follow m_behaviour. When a reply is due at once, the
 * slots simply return and Qt sends their values; otherwise answersAtOnce takes the reply over and
 * sends it later or not at all. Notify records what it accepts, whether or not the caller gets an
 * answer.
 */
#include "FakeNotificationServer.h"

#include <QDBusMessage>
#include <QTimer>

namespace {
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

FakeNotificationServer::FakeNotificationServer(const QDBusConnection &bus) : FakeNotificationServer(bus, Behaviour{}) {}

FakeNotificationServer::FakeNotificationServer(const QDBusConnection &bus, Behaviour behaviour)
    : m_bus(bus), m_behaviour(behaviour)
{
    m_registered = m_bus.registerObject(path, this, QDBusConnection::ExportAllSlots) && m_bus.registerService(service);
}

FakeNotificationServer::~FakeNotificationServer()
{
    m_bus.unregisterService(service);
    m_bus.unregisterObject(path);
}

bool FakeNotificationServer::answersAtOnce(const QVariantList &arguments)
{
    if (m_behaviour.answers && m_behaviour.replyDelayMs == 0)
        return true;
    setDelayedReply(true);
    if (!m_behaviour.answers)
        return false;
    // message() is valid only while the slot runs, so the reply is built now and not in the timer.
    const QDBusMessage reply = message().createReply(arguments);
    QDBusConnection bus = m_bus;
    // The lambda holds copies and not this, so a late reply does not depend on the fake still
    // existing.
    QTimer::singleShot(m_behaviour.replyDelayMs, [bus, reply]() mutable { bus.send(reply); });
    return false;
}

QString FakeNotificationServer::GetServerInformation(QString &vendor, QString &version, QString &specVersion)
{
    ++m_informationCalls;
    vendor = QStringLiteral("Tickwell tests");
    version = QStringLiteral("1.0");
    specVersion = QStringLiteral("1.2");
    const QString name = QStringLiteral("fake-notifications");
    // The order must match what Qt sends itself: the return value first, then the reference
    // parameters.
    answersAtOnce({name, vendor, version, specVersion});
    return name;
}

QStringList FakeNotificationServer::GetCapabilities()
{
    return {QStringLiteral("body"), QStringLiteral("sound")};
}

uint FakeNotificationServer::Notify(const QString &appName, uint replacesID, const QString &appIcon,
                                    const QString &summary, const QString &body, const QStringList &,
                                    const QVariantMap &hints, int)
{
    if (m_behaviour.refusesNotify) {
        // The error replaces the normal reply; a refused call is not recorded and uses up no id.
        sendErrorReply(QStringLiteral("org.freedesktop.Notifications.Error.Refused"), QStringLiteral("Refused"));
        return 0;
    }
    // Replacing id 5 returns 5 and leaves m_nextID alone; 0 asks for a new id.
    const uint id = replacesID != 0 ? replacesID : m_nextID++;
    m_notifications.append({appName, replacesID, appIcon, summary, body, hints, id});
    answersAtOnce({id});
    return id;
}

void FakeNotificationServer::CloseNotification(uint) {}
