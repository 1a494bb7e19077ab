#include "SuspendLedger.h"

#include "platform/SuspendClock.h"

namespace {

// The two kernel clocks are read one after the other; growth below this is that, not a sleep.
constexpr double noiseSeconds = 0.05;

} // namespace

SuspendLedger::SuspendLedger(const SuspendClock &clock) : m_clock(clock), m_lastSuspended(clock.suspendedSeconds()) {}

void SuspendLedger::note()
{
    const double suspended = m_clock.suspendedSeconds();
    const double grown = suspended - m_lastSuspended;
    if (grown < noiseSeconds)
        return;
    m_lastSuspended = suspended;
    m_noted += grown;
    if (m_sleeps.size() == keptSleeps)
        m_sleeps.erase(m_sleeps.begin());
    m_sleeps.push_back({m_clock.awakeSeconds(), grown});
}

double SuspendLedger::suspendedSince(double awakeInstant) const
{
    double total = 0.0;
    for (const Sleep &sleep : m_sleeps) {
        if (sleep.awakeAt >= awakeInstant)
            total += sleep.seconds;
    }
    return total;
}
