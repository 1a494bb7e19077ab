/*
 * Works out a day's goal after time off and spreads tracked seconds over one-hour blocks.
 */
#include "MonthHourScale.h"

#include "GoalMath.h"

#include <algorithm>
#include <cmath>

MonthHourScale::MonthHourScale(GoalMode mode, int workDaysPerWeek, double weeklyGoalHours, double timeOffSeconds)
{
    const double dailyGoal = GoalMath::dailyGoalSeconds(weeklyGoalHours, workDaysPerWeek);
    // Judged before time off is subtracted, so a full day off keeps hasGoal true with a goal of 0.
    hasGoal = mode != GoalMode::none && std::isfinite(dailyGoal) && dailyGoal > 0;
    const double remaining = dailyGoal - timeOffSeconds;
    dailyGoalSeconds = std::isnan(remaining) || remaining < 0 ? 0 : remaining;
}

double MonthHourScale::blockFill(int index, double seconds) const
{
    if (!std::isfinite(seconds))
        return 0;
    if (index < 0 || index >= rowCount * columnCount)
        return 0;
    // 9000 seconds are 2.5 hours: blocks 0 and 1 are full, block 2 is half full and the rest are
    // empty.
    return std::max(0.0, std::min(seconds / 3600 - index, 1.0));
}
