/*
 * Turns logind's PrepareForSleep signal into aboutToSleep and woke, and holds a file descriptor
 * that delays sleep while delaying is switched on. m_delays, m_asleep, m_requesting and m_lock
 * together decide whether a lock is asked for, kept or closed. The lock arrives asynchronously, so
 * its reply is judged by the state at that moment, not by the state when it was requested.
 */
#include "LogindSleepWakeSource.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QPointer>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString service = QStringLiteral("org.freedesktop.login1");
const QString path = QStringLiteral("/org/freedesktop/login1");
const QString manager = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

LogindSleepWakeSource::LogindSleepWakeSource(const QDBusConnection &systemBus, int timeoutMs, QObject *parent)
    : SleepWakeSource(parent), m_bus(systemBus), m_timeoutMs(timeoutMs)
{
    if (m_bus.isConnected())
        m_bus.connect(service, path, manager, QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
}

LogindSleepWakeSource::~LogindSleepWakeSource()
{
    if (m_lock >= 0)
        ::close(m_lock);
}

void LogindSleepWakeSource::setDelaysSleep(bool delays)
{
    if (delays == m_delays)
        return;
    m_delays = delays;
    // During a sleep only the wish is recorded; the wake then takes the lock.
    if (delays && !m_asleep)
        takeLock();
    else if (!delays)
        releaseLock();
}

void LogindSleepWakeSource::onPrepareForSleep(bool sleeping)
{
    if (sleeping) {
        if (m_asleep)
            return;
        m_asleep = true;
        // Directly connected listeners run inside this emit, while the lock is still held, so
        // their work is done before the machine may go.
        emit aboutToSleep();
        // Handled: the machine may go now.
        releaseLock();
        return;
    }
    // Announced even when the sleep itself was missed: whoever listens decides whether it slept.
    m_asleep = false;
    if (m_delays)
        takeLock();
    emit woke();
}

void LogindSleepWakeSource::takeLock()
{
    // m_lock has room for one descriptor: a second would overwrite the first, which would then
    // stay open and go on delaying sleep.
    if (m_lock >= 0 || m_requesting || !m_bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, manager, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Tickwell")
         << QStringLiteral("Notes when the computer sleeps, to ask about the time away") << QStringLiteral("delay");
    // Switching delays off and on again before the reply sends no second request; the first reply
    // is then kept.
    m_requesting = true;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, m_timeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        m_requesting = false;
        const QDBusMessage reply = finished->reply();
        if (reply.type() == QDBusMessage::ErrorMessage) {
            qInfo("Sleep: logind gave no inhibitor lock (%s)", qPrintable(reply.errorMessage()));
            return;
        }
        const auto descriptor = qvariant_cast<QDBusUnixFileDescriptor>(reply.arguments().value(0));
        if (!descriptor.isValid())
            return;
        // Our own copy: Qt's closes with the reply.
        const int lock = ::fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
        // Not wanted any more, or the machine went to sleep while the request was on its way.
        if (lock < 0 || !m_delays || m_asleep) {
            if (lock >= 0)
                ::close(lock);
            return;
        }
        m_lock = lock;
        emit lockChanged();
    });
}

void LogindSleepWakeSource::releaseLock()
{
    if (m_lock < 0)
        return;
    ::close(m_lock);
    // Cleared before the signal, so a listener that asks holdsLock() already gets false.
    m_lock = -1;
    emit lockChanged();
}
