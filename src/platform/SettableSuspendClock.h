#pragma once

#include "SuspendClock.h"

// A suspend clock the caller moves: tests and in-memory runs.
class SettableSuspendClock final : public SuspendClock
{
public:
    double awakeSeconds() const override { return m_awake; }
    double suspendedSeconds() const override { return m_suspended; }

    void advanceAwake(double seconds) { m_awake += seconds; }
    // A sleep of that length: only the suspended time moves.
    void suspend(double seconds) { m_suspended += seconds; }

private:
    double m_awake = 1000.0;
    double m_suspended = 0.0;
};
