#pragma once

#include "GoalMode.h"

// The hour blocks of one day cell in the month view: 3 rows of 4, one block per hour.
struct MonthHourScale {
    int rowCount = 3;
    int columnCount = 4;
    double dailyGoalSeconds = 0; // the day's goal after its time off
    bool hasGoal = false;        // a goal applies, even when the day's time off uses it all up

    MonthHourScale(GoalMode mode, int workDaysPerWeek, double weeklyGoalHours, double timeOffSeconds);

    // How full block `index` (0-based) is, from 0 to 1, for a day with `seconds` tracked.
    double blockFill(int index, double seconds) const;

    bool operator==(const MonthHourScale &) const = default;
};
