#pragma once

#include "SleepWakeSource.h"

// Sleep and wake announced by the caller: tests and in-memory runs.
class ManualSleepWakeSource final : public SleepWakeSource
{
    Q_OBJECT

public:
    using SleepWakeSource::SleepWakeSource;

    void setDelaysSleep(bool delays) override { m_delays = delays; }
    bool delaysSleep() const override { return m_delays; }

    void announceSleep() { emit aboutToSleep(); }
    void announceWake() { emit woke(); }

private:
    bool m_delays = false;
};
