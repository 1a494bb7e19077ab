/*
 * Builds, edits and stores the list of weekday windows. The default schedule and normalized share
 * one path that sorts and removes duplicates, setWindow restores the order after each edit, and
 * decoding does neither.
 */
#include "WeeklySchedule.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <map>

const WeeklySchedule &WeeklySchedule::defaultSchedule()
{
    // Weekday 2 is Monday; 540 is 9 × 60 and 1020 is 17 × 60.
    static const WeeklySchedule schedule = normalized({
        {2, {540, 1020}},
        {3, {540, 1020}},
        {4, {540, 1020}},
        {5, {540, 1020}},
        {6, {540, 1020}},
    });
    return schedule;
}

WeeklySchedule WeeklySchedule::normalized(const QList<ScheduledWeekday> &days)
{
    // The map does both jobs: its keys come out ascending, and assigning to a key overwrites the
    // earlier window. Weekdays 6, 2, 9, 2 give 2 with its last window, then 6.
    std::map<int, ScheduleWindow> byWeekday;
    for (const auto &day : days) {
        if (day.weekday < 1 || day.weekday > 7)
            continue;
        byWeekday[day.weekday] = day.window;
    }
    WeeklySchedule schedule;
    for (const auto &[weekday, window] : byWeekday)
        schedule.days.append({weekday, window});
    return schedule;
}

void WeeklySchedule::setWindow(std::optional<ScheduleWindow> window, int weekday)
{
    if (weekday < 1 || weekday > 7)
        return;
    // Removes every entry for the weekday, as a decoded list may hold several.
    days.removeIf([weekday](const ScheduledWeekday &day) { return day.weekday == weekday; });
    if (window)
        days.append({weekday, *window});
    std::stable_sort(days.begin(), days.end(),
                     [](const ScheduledWeekday &a, const ScheduledWeekday &b) { return a.weekday < b.weekday; });
}

QJsonValue WeeklySchedule::toJson() const
{
    QJsonArray array;
    for (const auto &day : days)
        array.append(day.toJson());
    return QJsonObject{{QStringLiteral("days"), array}};
}

std::optional<WeeklySchedule> WeeklySchedule::fromJson(const QJsonValue &json)
{
    const QJsonValue daysValue = json.toObject().value(QStringLiteral("days"));
    if (!json.isObject() || !daysValue.isArray())
        return std::nullopt;
    WeeklySchedule schedule;
    for (const QJsonValue &item : daysValue.toArray()) {
        auto day = ScheduledWeekday::fromJson(item);
        // One bad day refuses the whole schedule, while an empty array gives a schedule without
        // days.
        if (!day)
            return std::nullopt;
        schedule.days.append(*day);
    }
    return schedule;
}
