#pragma once

// The one-second clock as the model drives it.
class ClockRestarting
{
public:
    virtual ~ClockRestarting() = default;
    // Starts ticking; nothing happens while the clock already runs.
    virtual void start() = 0;

protected:
    ClockRestarting() = default;
    ClockRestarting(const ClockRestarting &) = default;
    ClockRestarting &operator=(const ClockRestarting &) = default;
};
