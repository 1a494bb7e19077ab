/*
 * Exports the object and claims the bus name when built, and withdraws both when destroyed; the
 * environment variable stays set.
 */
#include "FakeAccessibilityBus.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QTest>

namespace {

const QString service = QStringLiteral("org.a11y.Bus");
const QString path = QStringLiteral("/org/a11y/bus");

} // namespace

FakeAccessibilityBus::FakeAccessibilityBus()
{
    // The bridge switches on when a screen reader says it runs, or always with this.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object comes before the name, so whoever sees the name appear can already call it.
    m_registered = bus.registerObject(path, this, QDBusConnection::ExportAllSlots) && bus.registerService(service);
}

FakeAccessibilityBus::~FakeAccessibilityBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(service);
    bus.unregisterObject(path);
}

QString FakeAccessibilityBus::GetAddress()
{
    return QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS"));
}

bool FakeAccessibilityBus::switchesTheBridgeOn(int timeoutMs) const
{
    // Returns false at once if registration failed; otherwise qWaitFor keeps events running while
    // it polls.
    return m_registered && QTest::qWaitFor([] { return QAccessible::isActive(); }, timeoutMs);
}
