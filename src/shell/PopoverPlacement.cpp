/*
 * Places the popover below its anchor first, then corrects the vertical and the horizontal
 * position separately against the area.
 */
#include "PopoverPlacement.h"

#include <algorithm>

QPoint popoverPosition(const QRect &anchor, const QSize &size, const QRect &area, int gap)
{
    // QRect::bottom() is the last row inside, hence the 1: an anchor at top 0, 20 high, with gap 4
    // gives 24.
    const int below = anchor.bottom() + 1 + gap;
    QPoint position(anchor.x() + (anchor.width() - size.width()) / 2, below);
    if (area.isEmpty())
        return position;
    const int above = anchor.top() - gap - size.height();
    const int roomBelow = area.bottom() + 1 - below;
    const int roomAbove = anchor.top() - gap - area.top();
    if (size.height() > roomBelow) {
        if (size.height() <= roomAbove || roomAbove > roomBelow)
            position.setY(above);
        // The inner max keeps the clamp's bounds in order when the popover is taller than the
        // area.
        position.setY(std::clamp(position.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    }
    position.setX(std::clamp(position.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    return position;
}
