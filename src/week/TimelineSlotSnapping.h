#pragma once

#include "calendar/WeekTimeline.h"
#include "calendar/WeekTimelineSelection.h"

#include <QList>
#include <optional>

// The arithmetic of new time on a day column, in minutes of the day; `ppm` is points per minute.

// 30 minutes when a quarter of an hour spans fewer than 10 points, else 15.
double timelineGridStep(double ppm);
// min(6 points in minutes, 7.5); 7.5 when the first is not a number.
double timelineSnapTolerance(double ppm);
// `step` × round(value / step), halves away from zero.
double roundToStep(double value, double step);

struct CreationSlot {
    WeekTimelineSelection slot;
    // The free stretch around the press; the slot lies inside it.
    TimelineInterval free;
};

// The one-step slot a press at minute `c` reserves, snapped to a near edge of its free stretch or
// floored to the step; none inside a block, outside the window or in a stretch shorter than a step.
std::optional<CreationSlot> placeCreationSlot(const QList<TimelineInterval> &occupied, double c, double lower,
                                              double upper, double ppm);
// The slot stretched by a vertical drag of `height` points (down is positive): upwards only the
// start moves, downwards only the end, in whole steps unless an edge of the free stretch is near.
// A drag under 4 points changes nothing.
WeekTimelineSelection extendCreationSlot(const CreationSlot &slot, double height, double ppm);
