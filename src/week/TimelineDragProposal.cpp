/*
 * Computes where a dragged or resized block lands, as pure arithmetic on minutes of the day with
 * no state kept between calls. Moves and resizes first try to snap to an edge and then fall back
 * to the grid, while key steps skip both; limits are applied last, so they override either result.
 */
#include "TimelineDragProposal.h"

#include "TimelineSlotSnapping.h"
#include "WeekGridGeometry.h"
#include "calendar/WeekTimeline.h"

#include <algorithm>
#include <cmath>

namespace TimelineDragProposal {

namespace {

constexpr double minutesPerDay = 1440;
// Moves of less than this keep the block's time unless they snap.
constexpr double moveThreshold = 2;
constexpr double minimumEntryAdjustLength = 15;
constexpr double minimumPlaceholderLength = 1;

// The furthest an end may go: the window's end, or the current end when that lies beyond it.
double endCap(double end, double upper)
{
    // With the window ending at 1200, an end at 1300 gives a cap of 1300, while an end at 1100
    // gives 1200.
    return std::min(std::max(upper, end), minutesPerDay);
}

// The snapped or stepped end before the cap: edges at least a minute after the start take part.
double proposedEnd(double start, double end, double dy, const QList<double> &edges, double cap, double ppm)
{
    QList<double> candidates;
    for (double edge : edges) {
        if (edge >= start + 1 && edge <= cap)
            candidates.append(edge);
    }
    const double x = end + dy;
    const double step = timelineGridStep(ppm);
    if (const auto snapped = snapToNearest(candidates, x, timelineSnapTolerance(ppm)))
        return *snapped;
    // With a step of 15, a start of 540 and an end dragged to 530, the result is 555.
    return std::max(roundToStep(x, step), start + step);
}

} // namespace

int columnAt(double x, double columnWidth, int columnCount)
{
    if (columnCount <= 0)
        return -1;
    // With a 52-point gutter and columns 100 wide, x = 260 gives 2.08, so column 2. A width of
    // zero gives column 0.
    const double index = columnWidth > 0 ? std::floor((x - WeekGridGeometry::axisGutter) / columnWidth) : 0;
    return int(std::clamp(index, 0.0, double(columnCount - 1)));
}

double movedStart(double start, double length, double dy, const QList<double> &edges, double lower, double upper,
                  double ppm)
{
    QList<double> candidates;
    for (double edge : edges) {
        // Either side may meet the edge: for an edge at 600 and a length of 60, the start may be
        // 600 or 540.
        for (double candidate : {edge, edge - length}) {
            if (candidate >= lower && candidate + length <= upper)
                candidates.append(candidate);
        }
    }
    const double x = start + dy;
    double result = start;
    if (const auto snapped = snapToNearest(candidates, x, timelineSnapTolerance(ppm)))
        result = *snapped;
    else if (std::abs(dy) >= moveThreshold)
        result = roundToStep(x, timelineGridStep(ppm));
    const double maxStart = upper - length;
    // In a window 480 to 1200, a length of 900 gives 300 for both limits, so the block ends at
    // 1200. A length of 1300 gives 0 for both.
    const double low = std::min(std::max(maxStart, 0.0), lower);
    const double high = std::max(maxStart, low);
    return std::clamp(result, low, high);
}

double resizedEntryEnd(double start, double end, double dy, const QList<double> &edges, double upper, double ppm)
{
    const double cap = endCap(end, upper);
    // The cap is applied last, so close to it an entry may end up shorter than one step.
    return std::min(proposedEnd(start, end, dy, edges, cap, ppm), cap);
}

double resizedPlaceholderEnd(double start, double end, double dy, const QList<double> &edges, double upper, double ppm)
{
    const double cap = endCap(end, upper);
    // Here the one-minute minimum is applied last and wins over the cap.
    return std::max(std::min(proposedEnd(start, end, dy, edges, cap, ppm), cap), start + minimumPlaceholderLength);
}

double adjustedEntryEnd(double start, double end, double minutes, double upper)
{
    // From start 540 and end 570, a change of -30 gives 555, not 540.
    return std::min(std::max(end + minutes, start + minimumEntryAdjustLength), endCap(end, upper));
}

double adjustedPlaceholderEnd(double start, double end, double minutes, double upper)
{
    return std::max(std::min(end + minutes, endCap(end, upper)), start + minimumPlaceholderLength);
}

} // namespace TimelineDragProposal
