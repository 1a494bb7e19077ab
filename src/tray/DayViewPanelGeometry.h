#pragma once

#include <QRectF>
#include <optional>

// Where the day-view panel opens below the tray item, in screen coordinates whose y axis points
// down. `pointerOffset` is the item centre's distance from the panel's left edge, where the
// panel's pointer is drawn; none when the item's position is unknown.
struct DayViewPanelGeometry {
    static constexpr double maximumWidth = 380;
    static constexpr double maximumHeight = 710;
    static constexpr double gapBelowItem = 2;

    QRectF frame;
    std::optional<double> pointerOffset;

    bool operator==(const DayViewPanelGeometry &) const = default;
};

// `itemRect` is the tray item's rectangle on the screen, none (or empty) when the tray does not
// tell; the panel then opens at the top-right corner of `availableGeometry` (the screen without
// panels and docks).
DayViewPanelGeometry dayViewPanelFrame(const std::optional<QRectF> &itemRect, const QRectF &availableGeometry);
