#pragma once

#include "SuspendClock.h"

// The kernel's clocks: CLOCK_MONOTONIC stops during suspend, CLOCK_BOOTTIME does not, so their
// difference is the time spent suspended.
class SystemSuspendClock final : public SuspendClock
{
public:
    double awakeSeconds() const override;
    double suspendedSeconds() const override;
};
