#include "DayViewPanelGeometry.h"

#include <algorithm>

DayViewPanelGeometry dayViewPanelFrame(const std::optional<QRectF> &itemRect, const QRectF &availableGeometry)
{
    const QRectF &visible = availableGeometry;
    const double width = std::max(0.0, std::min(visible.width(), DayViewPanelGeometry::maximumWidth));
    const bool itemKnown = itemRect && !itemRect->isEmpty();

    double x = itemKnown ? itemRect->center().x() - width / 2 : visible.right() - width;
    x = std::max(x, visible.left());
    x = std::min(x, visible.right() - width);

    DayViewPanelGeometry geometry;
    if (itemKnown && itemRect->center().y() > visible.center().y()) {
        // Stands above the item, never below the bottom of the available area.
        const double bottom = std::min(itemRect->top() - DayViewPanelGeometry::gapBelowItem, visible.bottom());
        const double height = std::min(std::max(bottom - visible.top(), 0.0), DayViewPanelGeometry::maximumHeight);
        geometry.frame = QRectF(x, bottom - height, width, height);
        return geometry;
    }
    // Hangs below the item, never above the top of the available area.
    const double top =
        itemKnown ? std::max(itemRect->bottom() + DayViewPanelGeometry::gapBelowItem, visible.top()) : visible.top();
    const double height = std::min(std::max(visible.bottom() - top, 0.0), DayViewPanelGeometry::maximumHeight);
    geometry.frame = QRectF(x, top, width, height);
    if (itemKnown)
        geometry.pointerOffset = itemRect->center().x() - x;
    return geometry;
}
