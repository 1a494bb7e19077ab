#pragma once

#include "ScheduledWeekday.h"

#include <QList>

// The custom nudge schedule: at most one window per weekday, weekdays ascending — kept by
// `normalized` and `setWindow`, not by decoding, which takes the stored list as it is.
struct WeeklySchedule {
    QList<ScheduledWeekday> days;

    bool operator==(const WeeklySchedule &) const = default;

    // Monday to Friday, 09:00 to 17:00.
    static const WeeklySchedule &defaultSchedule();
    // Drops weekdays outside 1…7; a later entry for a weekday replaces an earlier one.
    static WeeklySchedule normalized(const QList<ScheduledWeekday> &days);
    // Sets (or with none, clears) one weekday's window; weekdays outside 1…7 change nothing.
    void setWindow(std::optional<ScheduleWindow> window, int weekday);

    QJsonValue toJson() const;
    static std::optional<WeeklySchedule> fromJson(const QJsonValue &json);
};
