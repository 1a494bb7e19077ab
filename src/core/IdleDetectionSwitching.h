#pragma once

// Turning the idle monitor on and off as the idle-detection setting says.
class IdleDetectionSwitching
{
public:
    virtual ~IdleDetectionSwitching() = default;
    virtual bool isEnabled() const = 0;
    // Marks the monitor enabled, observes sleep and wake, then refreshes it.
    virtual void enable() = 0;
    // Disables the monitor, stops polling and forgets the idle and sleep starts.
    virtual void stop() = 0;

protected:
    IdleDetectionSwitching() = default;
    IdleDetectionSwitching(const IdleDetectionSwitching &) = default;
    IdleDetectionSwitching &operator=(const IdleDetectionSwitching &) = default;
};
