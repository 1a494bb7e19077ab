/*
 * Draws a rectangle's hatch as separate slanted segments.
 */
#include "DiagonalHatch.h"

QPainterPath DiagonalHatch::path(const QRectF &rect, double spacing)
{
    QPainterPath hatch;
    if (spacing <= 0)
        return hatch;
    const double w = rect.width();
    const double h = rect.height();
    // Starting at -h covers the upper-left corner: w 10, h 4 and spacing 5 give x = -4, 1, 6.
    for (double x = -h; x < w; x += spacing) {
        hatch.moveTo(rect.left() + x, rect.top() + h);
        hatch.lineTo(rect.left() + x + h, rect.top());
    }
    return hatch;
}
