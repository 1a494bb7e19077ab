#pragma once

#include "calendar/GoalMath.h"
#include "calendar/Month.h"
#include "calendar/MonthDayGoalStatus.h"
#include "calendar/MonthHourScale.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <optional>

// What every cell of one month grid shares: the month, the model's now and the goal settings.
struct MonthCellContext {
    Month month;
    QDateTime now;
    GoalMath::Settings goal;
    // Weekdays (1 = Sunday … 7 = Saturday) that count no goal.
    QSet<int> hiddenWeekdays;

    // The start of the day that contains `now`.
    QDateTime startOfToday() const;
};

// Everything one day cell of the month view shows and says, worked out from its tracked seconds
// and time off against the daily goal.
struct MonthDayCell {
    // Both ends of the band around the goal count as met.
    static constexpr double goalTolerance = GoalMath::tolerance;

    QDateTime date; // the start of the day
    QString dayKey;
    QString dayNumberText;
    bool isInMonth = false;
    bool isToday = false;
    bool isFuture = false;
    bool isWeekend = false;
    double total = 0;  // seconds tracked
    double dayOff = 0; // seconds off
    double dailyGoal = 0;
    double remainingGoal = 0; // the daily goal less the time off, at least 0
    MonthHourScale scale{GoalMode::none, 0, 0, 0};
    MonthDayGoalStatus status = MonthDayGoalStatus::neutral;

    // The status text with the day-off description after it.
    QString baseText;
    QString accessibilityLabel;
    QString helpText;
    // The total as "H:MM", and the time beyond the blocks ("+1:30") when there is some.
    QString hoursText;
    std::optional<QString> overflowText;

    static MonthDayCell make(const QDateTime &date, const MonthCellContext &context, double total, double dayOff);

    bool showsTimeOffMark() const { return isInMonth && dayOff > 0; }
    bool showsHours() const { return isInMonth && total > 0; }
    // The future hatch; a day of a neighbouring month never gets it.
    bool showsFutureHatch() const { return isInMonth && isFuture; }
    bool isShaded() const { return !isInMonth || isWeekend; }
};
