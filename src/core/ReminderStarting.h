#pragma once

// Restarting the inactivity reminders when the reminder setting is turned on or off.
class ReminderStarting
{
public:
    virtual ~ReminderStarting() = default;
    // Rebuilds the check timer and reschedules; `enabled` is the setting's new value.
    virtual void start(bool enabled) = 0;

protected:
    ReminderStarting() = default;
    ReminderStarting(const ReminderStarting &) = default;
    ReminderStarting &operator=(const ReminderStarting &) = default;
};
