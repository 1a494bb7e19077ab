#pragma once

#include "calendar/GoalMath.h"
#include "month/MonthDayCell.h"
#include "time/LocalCalendar.h"

#include <QDateTime>
#include <QMetaType>

Q_DECLARE_METATYPE(GoalMode)
Q_DECLARE_METATYPE(MonthDayGoalStatus)

// Berlin, Wednesday 11 December 2024 at 14:00, with a goal of 40 hours over 5 days (8 hours a day).
// December 2024 starts on a Sunday: its grid has six rows and begins on Monday 25 November.
namespace MonthScene {

inline QDateTime local(int month, int day, int hour = 0, int minute = 0, int year = 2024)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime).toUTC();
}

inline QDateTime now()
{
    return local(12, 11, 14);
}

inline GoalMath::Settings goal(GoalMode mode = GoalMode::daily, double weeklyHours = 40, int workDays = 5)
{
    GoalMath::Settings settings;
    settings.mode = mode;
    settings.weeklyGoalHours = weeklyHours;
    settings.workDaysPerWeek = workDays;
    return settings;
}

inline MonthCellContext context(const GoalMath::Settings &settings = goal(), const QDateTime &month = now())
{
    return MonthCellContext{Month(month, LocalCalendar(LocalCalendar::monday)), now(), settings, {}};
}

} // namespace MonthScene
