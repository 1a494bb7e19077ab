/*
 * Places a popover by trying below the anchor, then above, and last shifting it sideways.
 */
#include "PopoverPlacement.h"

#include <algorithm>

QPoint popoverPosition(const QRect &anchor, const QSize &size, const QRect &area, int gap)
{
    // QRect::bottom() is the last row inside the rectangle, so the edge lies at bottom() + 1;
    // right() below works alike.
    QPoint position(anchor.x() + (anchor.width() - size.width()) / 2, anchor.bottom() + 1 + gap);
    if (area.isEmpty())
        return position;
    const int above = anchor.top() - gap - size.height();
    // Flips only if the popover fits above; with room on neither side it stays below.
    if (position.y() + size.height() > area.bottom() + 1 && above >= area.top())
        position.setY(above);
    // The inner max keeps clamp's upper bound from dropping under its lower one when the popover
    // is wider than the area; it then starts at the left edge.
    position.setX(std::clamp(position.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    return position;
}
