#pragma once

#include "InactivityReminderDelivering.h"
#include "platform/NotificationRequest.h"

class NotificationCenter;

// The inactivity reminder's notifications on the desktop's notification center: the reminder's
// identifiers and content, and the scheduled reminders kept equal to a wanted list. Keeps no state.
// In test mode it leaves the center alone (the permission reads as not determined). The center
// must outlive every call.
class InactivityReminderNotifications final : public InactivityReminderDelivering
{
public:
    // The immediate reminder.
    static const QString reminderIdentifier;
    // Followed by the profile's upper-case UUID, "." and the day key of the reminder's date.
    static const QString scheduledReminderIdentifierPrefix;

    // `center` may be null in test mode only.
    InactivityReminderNotifications(NotificationCenter *center, bool testMode);

    static QString scheduledReminderIdentifier(const ScheduledInactivityReminder &reminder);
    // The reminder's title and body; `date` none shows it at once.
    static NotificationRequest makeReminderRequest(const QString &identifier, std::optional<QDateTime> date);

    QCoro::Task<ReminderAuthorization> authorizationStatus() override;
    QCoro::Task<bool> requestAuthorization() override;
    QCoro::Task<> deliverReminder() override;
    QCoro::Task<> replaceScheduledReminders(QList<ScheduledInactivityReminder> wanted) override;

private:
    NotificationCenter *m_center;
    bool m_testMode;
};
