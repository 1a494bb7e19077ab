#pragma once

#include <QDateTime>
#include <QList>
#include <optional>
#include <utility>

// Geometry of a day column on the week timeline, in minutes after the start of the day.

// A block of a day column: (start, end) minutes.
using TimelineInterval = std::pair<double, double>;

// The instant's position in the day column: its local time of day in (fractional) minutes; with a
// day given, 0 for instants before that day and 1440 from its end on.
double weekTimelineMinute(const QDateTime &date, const std::optional<QDateTime> &day);

// The free interval around `minute` between the blocks, within the bounds; none when the minute is
// outside the bounds, inside a block, or the gap is shorter than `minimumLength`.
std::optional<TimelineInterval> weekTimelineFreeSlot(const QList<TimelineInterval> &blocks, double minute,
                                                     double lowerBound, double upperBound, double minimumLength);

// The candidate nearest to the value (the smaller of equally near ones) when within `tolerance`.
std::optional<double> snapToNearest(QList<double> candidates, double value, double tolerance);
