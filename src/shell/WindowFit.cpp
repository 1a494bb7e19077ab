/*
 * Works on the rectangle including the frame, shrinking, centring and shifting it, and takes the
 * frame off at the end.
 */
#include "WindowFit.h"

#include <algorithm>

QRect fittedWindowGeometry(const QSize &wanted, const QPoint &centre, const QMargins &frame, const QRect &area)
{
    QRect framed(QPoint(0, 0), wanted.grownBy(frame));
    if (!area.isEmpty())
        framed.setSize(framed.size().boundedTo(area.size()));
    framed.moveCenter(centre);
    if (!area.isEmpty()) {
        // The size was bounded to the area above, so the clamp's upper limit cannot fall below its
        // lower one.
        framed.moveLeft(std::clamp(framed.left(), area.left(), area.right() + 1 - framed.width()));
        framed.moveTop(std::clamp(framed.top(), area.top(), area.bottom() + 1 - framed.height()));
    }
    return framed.marginsRemoved(frame);
}
