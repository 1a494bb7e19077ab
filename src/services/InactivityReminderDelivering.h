#pragma once

#include "core/ReminderAuthorization.h"
#include "prefs/ScheduledInactivityReminder.h"

#include <QCoroTask>
#include <QList>

// The desktop's notifications as the inactivity reminder reaches them. Every operation resumes on
// the main thread; the failing ones throw AppError.
class InactivityReminderDelivering
{
public:
    virtual ~InactivityReminderDelivering() = default;

    // Never fails: a desktop that cannot be asked reads as denied.
    virtual QCoro::Task<ReminderAuthorization> authorizationStatus() = 0;
    // Asks for permission to show alerts with sound; whether it was granted.
    virtual QCoro::Task<bool> requestAuthorization() = 0;
    // Shows the reminder at once.
    virtual QCoro::Task<> deliverReminder() = 0;
    // Makes the pending scheduled reminders equal to `wanted` (at most one per profile and day).
    virtual QCoro::Task<> replaceScheduledReminders(QList<ScheduledInactivityReminder> wanted) = 0;

protected:
    InactivityReminderDelivering() = default;
    InactivityReminderDelivering(const InactivityReminderDelivering &) = default;
    InactivityReminderDelivering &operator=(const InactivityReminderDelivering &) = default;
};
