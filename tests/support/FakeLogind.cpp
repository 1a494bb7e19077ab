#include "FakeLogind.h"

#include <QDBusMessage>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

const QString service = QStringLiteral("org.freedesktop.login1");
const QString path = QStringLiteral("/org/freedesktop/login1");
const QString manager = QStringLiteral("org.freedesktop.login1.Manager");

// The write end of the pipe is closed everywhere: the read end reports end of file.
bool isClosedByHolder(int readEnd)
{
    pollfd watched{readEnd, POLLIN, 0};
    if (::poll(&watched, 1, 0) <= 0)
        return false;
    char byte = 0;
    return ::read(readEnd, &byte, 1) == 0;
}

} // namespace

FakeLogind::FakeLogind(const QDBusConnection &bus) : m_bus(bus)
{
    m_registered = m_bus.registerObject(path, this, QDBusConnection::ExportAllSlots) && m_bus.registerService(service);
}

FakeLogind::~FakeLogind()
{
    m_bus.unregisterService(service);
    m_bus.unregisterObject(path);
    for (const int end : std::as_const(m_lockEnds))
        ::close(end);
}

int FakeLogind::heldLocks() const
{
    int held = 0;
    for (const int end : m_lockEnds) {
        if (!isClosedByHolder(end))
            ++held;
    }
    return held;
}

void FakeLogind::announcePrepareForSleep(bool sleeping)
{
    QDBusMessage signal = QDBusMessage::createSignal(path, manager, QStringLiteral("PrepareForSleep"));
    signal << sleeping;
    m_bus.send(signal);
}

QDBusUnixFileDescriptor FakeLogind::Inhibit(const QString &what, const QString &who, const QString &why,
                                            const QString &mode)
{
    m_inhibitCalls.append({what, who, why, mode});
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return {};
    m_lockEnds.append(ends[0]);
    // The descriptor keeps its own copy; ours goes, so only the holder's copy keeps the pipe open.
    QDBusUnixFileDescriptor lock(ends[1]);
    ::close(ends[1]);
    return lock;
}
