/*
 * Turns a press and a drag on a day column into a slot of minutes. placeCreationSlot finds the
 * free stretch around the press and reserves one step in it; extendCreationSlot then stretches
 * that slot with the drag, held inside the same stretch. Both take step and snapping distance from
 * the current zoom, and nothing is stored between calls.
 */
#include "TimelineSlotSnapping.h"

#include <cmath>

namespace {

// Drags shorter than this are taken as the press itself.
constexpr double creationDeadZone = 4;

} // namespace

double timelineGridStep(double ppm)
{
    return ppm * 15 < 10 ? 30 : 15;
}

double timelineSnapTolerance(double ppm)
{
    const double points = 6 / ppm;
    // The NaN test has to come first: every comparison with NaN is false, so std::min would hand
    // it back. A `ppm` of 0 gives infinity, which the cap turns into 7.5.
    return std::isnan(points) ? 7.5 : std::min(points, 7.5);
}

double roundToStep(double value, double step)
{
    return step * std::round(value / step);
}

std::optional<CreationSlot> placeCreationSlot(const QList<TimelineInterval> &occupied, double c, double lower,
                                              double upper, double ppm)
{
    const double step = timelineGridStep(ppm);
    const auto free = weekTimelineFreeSlot(occupied, c, lower, upper, step);
    if (!free)
        return std::nullopt;
    const auto [lo, hi] = *free;
    // At 1 point per minute the step is 15 and the tolerance 6. With a stretch from 550 to 600, a
    // press at 553 snaps to 550, one at 563 floors to 555, and one at 597 snaps to 600, which the
    // clamp below pulls back to 585.
    const double s = snapToNearest({lo, hi}, c, timelineSnapTolerance(ppm)).value_or(step * std::floor(c / step));
    double start = s > lo ? s : lo;
    if (hi - step < start)
        start = hi - step;
    return CreationSlot{{start, start + step}, *free};
}

WeekTimelineSelection extendCreationSlot(const CreationSlot &slot, double height, double ppm)
{
    WeekTimelineSelection result = slot.slot;
    if (std::abs(height) < creationDeadZone)
        return result;
    const double dy = height / ppm;
    if (dy == 0)
        return result;
    const double step = timelineGridStep(ppm);
    const double tolerance = timelineSnapTolerance(ppm);
    const double rounded = roundToStep(dy, step);
    const auto [lo, hi] = slot.free;
    if (dy < 0) {
        // With `start` 600, 1 point per minute and a drag of -50, the step gives 600 - 45 = 555; a
        // free edge at 552 lies within 6 minutes of 550 and wins.
        const double candidate =
            snapToNearest({lo}, result.start + dy, tolerance).value_or(result.start + std::min(rounded, 0.0));
        result.start = candidate >= lo ? candidate : lo;
    } else {
        const double candidate =
            snapToNearest({hi}, result.end + dy, tolerance).value_or(result.end + std::max(rounded, 0.0));
        result.end = candidate < hi ? candidate : hi;
    }
    return result;
}
