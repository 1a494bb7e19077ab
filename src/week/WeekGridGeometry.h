#pragma once

#include <QList>
#include <QRectF>
#include <optional>

// The geometry of the week grid, in points: the hour axis gutter, the shared day-column width,
// the mapping of minutes to heights, block rectangles and the hour axis' labels.
namespace WeekGridGeometry {

constexpr double axisGutter = 52;
constexpr double maximumColumnWidth = 480;
// The grid scrolls only when wider than the area by more than this.
constexpr double scrollTolerance = 1;
constexpr double headerHeight = 54;
constexpr double footerHeight = 28;
// Above and below the hours, inside the timeline row.
constexpr double timelinePadding = 10;
constexpr double columnResizeStep = 16;
constexpr double handleWidth = 10;

struct ColumnLayout {
    double columnWidth = 0;
    double contentWidth = axisGutter;
    bool scrolls = false;
    // The narrowest width a column handle may set: all columns fit the area.
    double minimumWidth = 1;
};

// The requested width (or the one being dragged) within fit…max(fit, 480); the fit width without one.
ColumnLayout resolveColumns(double areaWidth, int dayCount, std::optional<double> request);
// A width set through a handle, within minimum…max(minimum, 480).
double clampColumnWidth(double width, double minimumWidth);
// Dragging divider d moves each of the d columns before it by a d-th of the translation, so the
// boundary follows the pointer.
double draggedColumnWidth(double initialWidth, double translation, int divider, double minimumWidth);
// The left edge of divider d's 10-point handle.
double handleOffset(double columnWidth, int divider);

// The visible hours of a timeline row `gridHeight` points tall.
struct TimelineScale {
    double lower = 480;
    double upper = 1080;
    double gridHeight = 1;

    // gridHeight is the timeline row's height less its padding, at least 1.
    static TimelineScale of(int startHour, int endHour, double rowHeight);
    double window() const { return upper - lower; }
    double ppm() const { return window() > 0 ? gridHeight / window() : 1; }
    double y(double minute) const { return ppm() * (minute - lower); }
    double minuteAt(double y) const { return lower + y / ppm(); }
};

// The block of an item from minute s to e on track `track` of `trackCount`, inset 5 points in its
// track and 2 above the next; none when it lies wholly outside the window.
std::optional<QRectF> blockRect(const TimelineScale &scale, double s, double e, qint64 track, qint64 trackCount,
                                double columnWidth);
// Where the current-time line runs; none outside 0…gridHeight.
std::optional<double> currentTimeLineY(const TimelineScale &scale, double nowMinute);
double placeholderHeight(const TimelineScale &scale, double length);
double hoverPreviewHeight(const TimelineScale &scale, double length);
double draftHeight(const TimelineScale &scale, double length);

// The labelled hours of the axis: every s-th hour from the first, and the last always, where s
// keeps labels about 20 points (scaled with the font) apart.
QList<int> timeAxisLabelHours(int lower, int upper, double gridHeight, double fontScale, double familyFactor);
// The label's top, centring its 16 points on the hour's line; the top of the grid for an empty window.
double timeAxisLabelY(int hour, int lower, int upper, double gridHeight);

// The themed scrollbar below a grid `contentWidth` wide seen through `visibleWidth` at offset x.
struct ScrollMetrics {
    double maxOffset = 0;
    // The knob's share of the track, at most 1.
    double knobProportion = 1;
    // The offset as 0…1.
    double value = 0;
    bool enabled = false;

    static ScrollMetrics of(double visibleWidth, double contentWidth, double x);
    // A click on the track before (-1) or after (+1) the knob moves by 0.9 of the visible width.
    static double pageTarget(double x, double visibleWidth, double maxOffset, int direction);
};

} // namespace WeekGridGeometry
