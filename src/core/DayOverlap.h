#pragma once

#include <QDateTime>

// The part of a day row's interval that lies in time the earlier rows of the day already cover.
struct DayOverlap {
    QDateTime start;
    QDateTime end;
};
