#pragma once

#include "ScheduleWindow.h"

// A window bound to one weekday (1 = Sunday … 7 = Saturday); identified in lists by its weekday.
struct ScheduledWeekday {
    int weekday = 0;
    ScheduleWindow window;

    bool operator==(const ScheduledWeekday &) const = default;

    QJsonValue toJson() const;
    static std::optional<ScheduledWeekday> fromJson(const QJsonValue &json);
};
