#include "SystemSuspendClock.h"

#include <ctime>

namespace {

double secondsOf(clockid_t clock)
{
    timespec value{};
    clock_gettime(clock, &value);
    return double(value.tv_sec) + double(value.tv_nsec) / 1e9;
}

} // namespace

double SystemSuspendClock::awakeSeconds() const
{
    return secondsOf(CLOCK_MONOTONIC);
}

double SystemSuspendClock::suspendedSeconds() const
{
    // Read back to back; the difference only moves across a suspend, so the few nanoseconds between
    // the two reads are noise far below what any caller looks at.
    const double awake = secondsOf(CLOCK_MONOTONIC);
    const double sinceBoot = secondsOf(CLOCK_BOOTTIME);
    return sinceBoot > awake ? sinceBoot - awake : 0.0;
}
