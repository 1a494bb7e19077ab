/*
 * Keeps the reminders as one JSON array under a single defaults key. Writing wraps the list in
 * ReminderList, whose toJson calls each reminder's own; reading goes back the same way and checks
 * every entry.
 */
#include "ScheduledInactivityReminder.h"

#include "AppDefaults.h"
#include "text/JsonRead.h"
#include "text/UuidText.h"
#include "time/JsonDate.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

const QString scheduledKey = QStringLiteral("scheduledInactivityReminders");

// Gives the list a toJson and fromJson of its own, which a plain QList lacks.
struct ReminderList {
    QList<ScheduledInactivityReminder> reminders;

    QJsonValue toJson() const
    {
        QJsonArray array;
        for (const auto &reminder : reminders)
            array.append(reminder.toJson());
        return array;
    }

    // One entry that does not decode makes the whole list undecodable.
    static std::optional<ReminderList> fromJson(const QJsonValue &json)
    {
        if (!json.isArray())
            return std::nullopt;
        // An empty array decodes to an empty list, not to nullopt.
        ReminderList list;
        for (const QJsonValue &item : json.toArray()) {
            const auto reminder = ScheduledInactivityReminder::fromJson(item);
            if (!reminder)
                return std::nullopt;
            list.reminders.append(*reminder);
        }
        return list;
    }
};

} // namespace

QJsonValue ScheduledInactivityReminder::toJson() const
{
    return QJsonObject{
        {QStringLiteral("profileID"), uuidUpper(profileID)},
        {QStringLiteral("date"), jsonFromDate(date)},
    };
}

std::optional<ScheduledInactivityReminder> ScheduledInactivityReminder::fromJson(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    const auto idText = JsonRead::string(object.value(QStringLiteral("profileID")));
    // An ID that does not read as a string skips the UUID parse, and the check below then refuses
    // the entry.
    const auto id = idText ? uuidFromText(*idText) : std::nullopt;
    const auto date = dateFromJson(object.value(QStringLiteral("date")));
    if (!id || !date)
        return std::nullopt;
    return ScheduledInactivityReminder{*id, *date};
}

QList<ScheduledInactivityReminder> ScheduledInactivityReminder::readScheduled()
{
    const auto list = readDefaultsJSON<ReminderList>(scheduledKey);
    // The caller cannot tell a stored empty list from an absent or undecodable one.
    return list ? list->reminders : QList<ScheduledInactivityReminder>{};
}

void ScheduledInactivityReminder::writeScheduled(const QList<ScheduledInactivityReminder> &reminders)
{
    writeDefaultsJSON<ReminderList>(scheduledKey, ReminderList{reminders});
}
