/*
 * Wraps a timerfd on the realtime clock: setting an instant arms the descriptor, and its expiry
 * wakes a notifier in the event loop, which reads the descriptor and emits the signal. Without a
 * descriptor, setting and stopping do nothing and the timer stays inactive.
 */
#include "WallClockTimer.h"

#include <QSocketNotifier>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

WallClockTimer::WallClockTimer(QObject *parent) : QObject(parent)
{
    m_fd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd < 0) {
        qWarning("No wall-clock timer available; scheduled notifications will not fire");
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &WallClockTimer::expire);
}

WallClockTimer::~WallClockTimer()
{
    // The notifier goes first, while the descriptor it watches is still open.
    delete m_notifier;
    if (m_fd >= 0)
        close(m_fd);
}

void WallClockTimer::fireAt(const QDateTime &instant)
{
    if (m_fd < 0)
        return;
    const qint64 ms = instant.toMSecsSinceEpoch();
    itimerspec expiry{};
    expiry.it_value.tv_sec = ms / 1000;
    // The remainder in nanoseconds: 1500 ms becomes 1 s and 500000000 ns.
    expiry.it_value.tv_nsec = (ms % 1000) * 1000000;
    // An all-zero value would disarm the timer instead of firing it.
    if (expiry.it_value.tv_sec <= 0 && expiry.it_value.tv_nsec <= 0)
        expiry.it_value.tv_nsec = 1;
    m_active = timerfd_settime(m_fd, TFD_TIMER_ABSTIME, &expiry, nullptr) == 0;
}

void WallClockTimer::stop()
{
    if (m_fd < 0)
        return;
    const itimerspec disarmed{};
    timerfd_settime(m_fd, TFD_TIMER_ABSTIME, &disarmed, nullptr);
    m_active = false;
}

void WallClockTimer::expire()
{
    std::uint64_t expirations = 0;
    // Non-blocking: if the timer was stopped or set anew after the notifier woke, there is no
    // expiry to read and nothing is emitted.
    if (read(m_fd, &expirations, sizeof expirations) != sizeof expirations)
        return;
    m_active = false;
    emit fired();
}
