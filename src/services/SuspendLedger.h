#pragma once

#include <cstddef>
#include <vector>

class SuspendClock;

// The sleeps seen so far, placed on the awake clock, so an idle time that a display server counted
// only while awake can be turned into wall time: the time of every sleep after the last input is
// added back.
class SuspendLedger
{
public:
    // Takes the first reading.
    explicit SuspendLedger(const SuspendClock &clock);

    // Reads the clock. Suspended time that grew since the last reading is one sleep, placed at this
    // reading: a sleep is found at the latest when the machine runs again.
    void note();
    // The suspended seconds of the sleeps placed after the awake instant.
    double suspendedSince(double awakeInstant) const;
    // All suspended seconds noted so far; grows by each sleep once.
    double notedSeconds() const { return m_noted; }

private:
    struct Sleep {
        double awakeAt;
        double seconds;
    };
    // Older sleeps matter only to an idle time longer than all of them together.
    static constexpr std::size_t keptSleeps = 32;

    const SuspendClock &m_clock;
    double m_lastSuspended;
    double m_noted = 0.0;
    std::vector<Sleep> m_sleeps;
};
