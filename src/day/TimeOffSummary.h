#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

class AppModel;
struct WeekData;

// What a day's time-off card shows: the time off and the part of the day's goal left after it,
// both as hours and minutes (never negative). The day list and the week grid's day-off row share it.
struct TimeOffSummary {
    QString amount;
    // "day_off.remaining_goal" with the hours left.
    QString remainingGoal;

    // None when the day of `date` has no day off in `week` (the week data that holds the day).
    static std::optional<TimeOffSummary> of(AppModel &app, const WeekData &week, const QDateTime &date);
};
