#pragma once

#include "SleepWakeSource.h"

#include <QDBusConnection>

// logind's PrepareForSleep signal on the system bus. Delaying sleep holds a "delay" inhibitor lock:
// at PrepareForSleep(true) the source announces the sleep, then closes the lock so the machine can
// go; after the wake it takes a new one. Without logind nothing is announced (the idle monitor's
// heartbeat still finds the sleep).
class LogindSleepWakeSource final : public SleepWakeSource
{
    Q_OBJECT

public:
    static constexpr int defaultTimeoutMs = 1000;

    explicit LogindSleepWakeSource(const QDBusConnection &systemBus = QDBusConnection::systemBus(),
                                   int timeoutMs = defaultTimeoutMs, QObject *parent = nullptr);
    ~LogindSleepWakeSource() override;

    void setDelaysSleep(bool delays) override;
    bool delaysSleep() const override { return m_delays; }
    // The inhibitor lock is held now.
    bool holdsLock() const { return m_lock >= 0; }

signals:
    // The lock was taken or released.
    void lockChanged();

private slots:
    void onPrepareForSleep(bool sleeping);

private:
    void takeLock();
    void releaseLock();

    QDBusConnection m_bus;
    int m_timeoutMs;
    bool m_delays = false;
    bool m_asleep = false;
    // A lock request is on its way; a second one is not sent.
    bool m_requesting = false;
    int m_lock = -1;
};
