/*
 * Turns widths, minutes and hours into points for the week grid. It is stateless: a TimelineScale
 * built from the visible hours and row height feeds the vertical functions, while column layout
 * and scrolling depend on widths alone. Lower bounds on divisors and sizes keep results usable for
 * an empty area or zero days.
 */
#include "WeekGridGeometry.h"

#include <algorithm>
#include <cmath>

namespace WeekGridGeometry {

namespace {

constexpr double blockInset = 5;
constexpr double blockGap = 2;
constexpr double minimumBlockHeight = 3;
constexpr double axisLabelSpacing = 20;
constexpr double axisLabelHeight = 16;

} // namespace

ColumnLayout resolveColumns(double areaWidth, int dayCount, std::optional<double> request)
{
    const double divisor = std::max(dayCount, 1);
    const double fit = std::max(areaWidth - axisGutter, 0.0) / divisor;
    ColumnLayout layout;
    // With 752 points and 7 days, fit is (752 - 52) / 7 = 100, so a request of 60 gives 100 and
    // one of 600 gives 480. A fit above 480 raises the cap, so columns still fill the area.
    layout.columnWidth = request ? std::min(std::max(*request, fit), std::max(fit, maximumColumnWidth)) : fit;
    layout.contentWidth = axisGutter + layout.columnWidth * dayCount;
    layout.scrolls = areaWidth + scrollTolerance < layout.contentWidth;
    layout.minimumWidth = std::max(areaWidth - axisGutter, 1.0) / divisor;
    return layout;
}

double clampColumnWidth(double width, double minimumWidth)
{
    return std::min(std::max(width, minimumWidth), std::max(minimumWidth, maximumColumnWidth));
}

double draggedColumnWidth(double initialWidth, double translation, int divider, double minimumWidth)
{
    // Dragging divider 3 by 30 points widens each column by 10.
    return clampColumnWidth(initialWidth + translation / std::max(divider, 1), minimumWidth);
}

double handleOffset(double columnWidth, int divider)
{
    return axisGutter + columnWidth * divider - handleWidth / 2;
}

TimelineScale TimelineScale::of(int startHour, int endHour, double rowHeight)
{
    return {startHour * 60.0, endHour * 60.0, std::max(rowHeight - 2 * timelinePadding, 1.0)};
}

std::optional<QRectF> blockRect(const TimelineScale &scale, double s, double e, qint64 track, qint64 trackCount,
                                double columnWidth)
{
    // An item that only touches an edge of the window is left out.
    if (!(e > scale.lower && s < scale.upper))
        return std::nullopt;
    const double ppm = scale.ppm();
    const double top = ppm * std::max(s - scale.lower, 0.0);
    // Both ends are cut to the window: at 1 point per minute from 480, an item from 450 to 540
    // gets top 0 and bottom 60, and the gap leaves a height of 58.
    const double bottom = ppm * std::min(e - scale.lower, scale.window());
    const double trackWidth = columnWidth / double(std::max<qint64>(trackCount, 1));
    return QRectF(trackWidth * double(track) + blockInset, top, std::max(trackWidth - 2 * blockInset, 1.0),
                  std::max(bottom - top - blockGap, minimumBlockHeight));
}

std::optional<double> currentTimeLineY(const TimelineScale &scale, double nowMinute)
{
    const double y = scale.y(nowMinute);
    if (y < 0 || y > scale.gridHeight)
        return std::nullopt;
    return y;
}

double placeholderHeight(const TimelineScale &scale, double length)
{
    return std::max(scale.ppm() * length - blockGap, 16.0);
}

double hoverPreviewHeight(const TimelineScale &scale, double length)
{
    return std::max(scale.ppm() * length, 15.0);
}

double draftHeight(const TimelineScale &scale, double length)
{
    return std::max(scale.ppm() * length, 16.0);
}

QList<int> timeAxisLabelHours(int lower, int upper, double gridHeight, double fontScale, double familyFactor)
{
    int step =
        int(std::ceil(axisLabelSpacing * fontScale * familyFactor * (upper - lower) / std::max(gridHeight, 1.0)));
    // Also catches a step of 0 from an empty range, which would break the modulo below.
    if (step < 2)
        step = 1;
    QList<int> hours;
    for (int hour = lower; hour <= upper; ++hour) {
        // Hours closer than a step to the last are dropped so its label has room: from 8 to 18
        // with step 3, the labels are 8, 11, 14 and 18, without 17.
        if (hour == upper || ((hour - lower) % step == 0 && hour <= upper - step))
            hours.append(hour);
    }
    return hours;
}

double timeAxisLabelY(int hour, int lower, int upper, double gridHeight)
{
    if (upper <= lower)
        return 0;
    return gridHeight * (hour - lower) / (upper - lower) - axisLabelHeight / 2;
}

ScrollMetrics ScrollMetrics::of(double visibleWidth, double contentWidth, double x)
{
    ScrollMetrics metrics;
    metrics.maxOffset = std::max(contentWidth - visibleWidth, 0.0);
    metrics.knobProportion = std::min(visibleWidth / (contentWidth < 1 ? 1 : contentWidth), 1.0);
    // Content that fits has no offset to divide by, so the value stays 0.
    metrics.value = metrics.maxOffset > 0 ? std::clamp(x / metrics.maxOffset, 0.0, 1.0) : 0;
    metrics.enabled = metrics.maxOffset > 0;
    return metrics;
}

double ScrollMetrics::pageTarget(double x, double visibleWidth, double maxOffset, int direction)
{
    // The clamp needs a maxOffset of at least 0, as ScrollMetrics::of yields.
    return std::clamp(x + direction * 0.9 * visibleWidth, 0.0, maxOffset);
}

} // namespace WeekGridGeometry
