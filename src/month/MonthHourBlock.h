#pragma once

#include "calendar/MonthHourScale.h"

#include <QList>

// One hour block of a day cell, in reading order (left to right, top to bottom): how much of its
// hour was logged and whether the hour starts at or after the day's goal, which puts it on a
// fainter track.
struct MonthHourBlock {
    double fill = 0;
    bool beyondGoal = false;

    static QList<MonthHourBlock> of(const MonthHourScale &scale, double seconds);

    bool operator==(const MonthHourBlock &) const = default;
};
