/*
 * Puts an idle monitor object on the given bus and answers idle queries from a stored value, or
 * counts them and stays silent.
 */
#include "FakeMutterIdleMonitor.h"

namespace {

const QString service = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString path = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");

} // namespace

FakeMutterIdleMonitor::FakeMutterIdleMonitor(const QDBusConnection &bus, bool answers) : m_bus(bus), m_answers(answers)
{
    m_registered = m_bus.registerObject(path, this, QDBusConnection::ExportAllSlots) && m_bus.registerService(service);
}

FakeMutterIdleMonitor::~FakeMutterIdleMonitor()
{
    m_bus.unregisterService(service);
    m_bus.unregisterObject(path);
}

quint64 FakeMutterIdleMonitor::GetIdletime()
{
    ++m_calls;
    // Marking the reply as delayed makes Qt drop the returned value, and no reply follows.
    if (!m_answers)
        setDelayedReply(true);
    return m_idleMs;
}
