#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QUuid>
#include <optional>

// One reminder handed to the notification scheduler: whose it is and when it fires.
struct ScheduledInactivityReminder {
    QUuid profileID;
    QDateTime date;

    bool operator==(const ScheduledInactivityReminder &) const = default;

    QJsonValue toJson() const;
    static std::optional<ScheduledInactivityReminder> fromJson(const QJsonValue &json);

    // The list under "scheduledInactivityReminders"; absent or undecodable reads as empty.
    static QList<ScheduledInactivityReminder> readScheduled();
    static void writeScheduled(const QList<ScheduledInactivityReminder> &reminders);
};
