#pragma once

// The inactivity reminders as the model drives them.
class ReminderRescheduling
{
public:
    virtual ~ReminderRescheduling() = default;
    // Recomputes the pending reminders in the background; returns at once.
    virtual void reschedule() = 0;

protected:
    ReminderRescheduling() = default;
    ReminderRescheduling(const ReminderRescheduling &) = default;
    ReminderRescheduling &operator=(const ReminderRescheduling &) = default;
};
