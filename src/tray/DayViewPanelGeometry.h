#pragma once

#include <QRectF>
#include <optional>

// Where the day-view panel opens beside the tray item, in screen coordinates whose y axis points
// down. `pointerOffset` is the item centre's distance from the panel's left edge, where the
// panel's pointer is drawn; none when the panel has no pointer.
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
// panels and docks), without a pointer. Below a tray at the top the panel hangs with its pointer
// aimed at the item; above a tray in the lower half of the area it stands without one, since below
// the item there is no room. Beside a tray at the left or right edge (the item within the area's
// height, nearer to its side than to its top or bottom) it stands next to the item, level with the
// item's top as far as the area allows, without a pointer. The panel is always inside the area.
DayViewPanelGeometry dayViewPanelFrame(const std::optional<QRectF> &itemRect, const QRectF &availableGeometry);
