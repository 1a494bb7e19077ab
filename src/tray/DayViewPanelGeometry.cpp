#include "DayViewPanelGeometry.h"

#include <algorithm>

namespace {

// An item at the left or right edge: within the area's height, nearer to a side than to the top
// or the bottom (a corner counts as the top or the bottom).
bool besideTheArea(const QRectF &item, const QRectF &visible)
{
    if (item.top() < visible.top() || item.bottom() > visible.bottom())
        return false;
    const double side = std::min(item.left() - visible.left(), visible.right() - item.right());
    const double end = std::min(item.top() - visible.top(), visible.bottom() - item.bottom());
    return side < end;
}

} // namespace

DayViewPanelGeometry dayViewPanelFrame(const std::optional<QRectF> &itemRect, const QRectF &availableGeometry)
{
    const QRectF &visible = availableGeometry;
    const double width = std::max(0.0, std::min(visible.width(), DayViewPanelGeometry::maximumWidth));
    const bool itemKnown = itemRect && !itemRect->isEmpty();
    if (itemKnown && besideTheArea(*itemRect, visible)) {
        const bool leftEdge = itemRect->left() - visible.left() <= visible.right() - itemRect->right();
        const double height = std::max(0.0, std::min(visible.height(), DayViewPanelGeometry::maximumHeight));
        double x = leftEdge ? itemRect->right() + DayViewPanelGeometry::gapBelowItem
                            : itemRect->left() - DayViewPanelGeometry::gapBelowItem - width;
        x = std::min(std::max(x, visible.left()), visible.right() - width);
        const double y = std::max(std::min(itemRect->top(), visible.bottom() - height), visible.top());
        DayViewPanelGeometry geometry;
        geometry.frame = QRectF(x, y, width, height);
        return geometry;
    }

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
