/*
 * Supplies the arithmetic of a day timeline measured in minutes: an instant becomes a minute, a
 * minute is tested for free space between blocks, and a value is pulled to a close candidate. The
 * functions share no state.
 */
#include "WeekTimeline.h"

#include "time/LocalCalendar.h"

#include <algorithm>
#include <cmath>

double weekTimelineMinute(const QDateTime &date, const std::optional<QDateTime> &day)
{
    if (day) {
        // Instants outside the given day are pinned to its edges, so something running past
        // midnight ends at 1440. If no interval is found, the clock time is used.
        if (const auto interval = LocalCalendar::dayInterval(*day)) {
            if (date < interval->start)
                return 0;
            if (date >= interval->end)
                return 1440;
        }
    }
    if (!date.isValid())
        return 0;
    const QTime time = date.toLocalTime().time();
    // Follows the wall clock, not the time elapsed since midnight: 14:30:30 gives 870.5.
    return time.hour() * 60 + time.minute() + time.second() / 60.0;
}

std::optional<TimelineInterval> weekTimelineFreeSlot(const QList<TimelineInterval> &blocks, double minute,
                                                     double lowerBound, double upperBound, double minimumLength)
{
    if (minute < lowerBound || minute > upperBound)
        return std::nullopt;
    std::optional<double> start;
    std::optional<double> end;
    // Blocks may come in any order and are half-open, so a minute equal to a block's end is free.
    // With blocks 540 to 600 and 720 to 780, minute 650 finds the slot 600 to 720.
    for (const auto &[blockStart, blockEnd] : blocks) {
        if (blockStart <= minute && minute < blockEnd)
            return std::nullopt;
        if (blockEnd <= minute && (!start || blockEnd > *start))
            start = blockEnd;
        if (blockStart > minute && (!end || blockStart < *end))
            end = blockStart;
    }
    // The bounds replace a missing neighbour or one that lies outside them.
    if (!start || *start < lowerBound)
        start = lowerBound;
    if (!end || !(*end < upperBound))
        end = upperBound;
    if (*end - *start >= minimumLength)
        return TimelineInterval{*start, *end};
    return std::nullopt;
}

std::optional<double> snapToNearest(QList<double> candidates, double value, double tolerance)
{
    // A candidate that is not a number is near to nothing and would break the ordering.
    candidates.removeIf([](double candidate) { return std::isnan(candidate); });
    if (candidates.isEmpty())
        return std::nullopt;
    std::sort(candidates.begin(), candidates.end());
    double best = candidates.first();
    for (qsizetype i = 1; i < candidates.size(); ++i) {
        // The strict comparison lets the lower candidate win a tie: for 90 between 60 and 120, 60
        // stays best and is returned if the tolerance is at least 30.
        if (std::abs(candidates[i] - value) < std::abs(best - value))
            best = candidates[i];
    }
    if (std::abs(best - value) <= tolerance)
        return best;
    return std::nullopt;
}
