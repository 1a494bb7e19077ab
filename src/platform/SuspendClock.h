#pragma once

// How long the machine has been awake and how long suspended, both since boot. An idle time that
// a display server counts only while awake becomes wall time with the suspended part added back.
class SuspendClock
{
public:
    virtual ~SuspendClock() = default;
    // A clock that stands still while the machine is suspended, in seconds.
    virtual double awakeSeconds() const = 0;
    // The time spent suspended since boot, in seconds; it grows only across a sleep.
    virtual double suspendedSeconds() const = 0;

protected:
    SuspendClock() = default;
    SuspendClock(const SuspendClock &) = default;
    SuspendClock &operator=(const SuspendClock &) = default;
};
