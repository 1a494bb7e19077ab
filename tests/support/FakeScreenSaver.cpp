/*
 * Registers a screensaver object on the given bus and answers idle queries with the seconds last
 * set, counting each query.
 */
#include "FakeScreenSaver.h"

namespace {

const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");

} // namespace

FakeScreenSaver::FakeScreenSaver(const QDBusConnection &bus) : m_bus(bus)
{
    // The object goes first, so it is reachable once the name appears.
    m_registered = m_bus.registerObject(path, this, QDBusConnection::ExportAllSlots) && m_bus.registerService(service);
}

FakeScreenSaver::~FakeScreenSaver()
{
    m_bus.unregisterService(service);
    m_bus.unregisterObject(path);
}

uint FakeScreenSaver::GetSessionIdleTime()
{
    ++m_calls;
    return m_idleSeconds;
}
