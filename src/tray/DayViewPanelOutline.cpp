#include "DayViewPanelOutline.h"

#include <QLineF>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace DayViewPanelOutline {

QPainterPath pointer(const QRectF &rect, double tipX)
{
    const double base = std::min(std::max(tipX, baseInset), rect.width() - baseInset) + rect.left();
    const QPointF left(base - pointerHalfBase, rect.bottom());
    const QPointF apex(rect.left() + tipX, rect.top());
    const QPointF right(base + pointerHalfBase, rect.bottom());

    // The apex rounded by a circle tangent to both sides: the tangent points lie `apexRadius /
    // tan(half angle)` from the apex along each side.
    const QLineF toLeft(apex, left);
    const QLineF toRight(apex, right);
    double angle = toLeft.angleTo(toRight);
    if (angle > 180)
        angle = 360 - angle;
    // The apex is rounded by a circle tangent to both sides, which it touches this far from the apex.
    const double reach = angle > 0 ? apexRadius / std::tan(qDegreesToRadians(angle) / 2) : 0;
    const QPointF onLeft = apex + (left - apex) * std::min(reach / toLeft.length(), 1.0);
    const QPointF onRight = apex + (right - apex) * std::min(reach / toRight.length(), 1.0);

    QPainterPath path(left);
    path.lineTo(onLeft);
    path.quadTo(apex, onRight);
    path.lineTo(right);
    path.closeSubpath();
    return path;
}

QPainterPath outline(const QRectF &rect, std::optional<double> tipX)
{
    const double strip = tipX ? pointerHeight : 0;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect.left(), rect.top() + strip, rect.width(), std::max(0.0, rect.height() - strip)),
                        bodyRadius, bodyRadius);
    if (tipX)
        path.addPath(pointer(QRectF(rect.left(), rect.top(), rect.width(), pointerHeight), *tipX));
    return path.simplified();
}

double contentHeight(double panelHeight, bool hasPointer)
{
    return std::max(0.0, panelHeight - (hasPointer ? pointerHeight : 0));
}

} // namespace DayViewPanelOutline
