#include "DayViewPanelOutline.h"

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace DayViewPanelOutline {

namespace {

QPointF unit(const QPointF &vector)
{
    const double length = std::hypot(vector.x(), vector.y());
    return length > 0 ? vector / length : QPointF();
}

double degrees(const QPointF &from, const QPointF &to)
{
    // Qt's arc angles turn counter-clockwise on screen, where y grows downwards.
    return std::atan2(-(to.y() - from.y()), to.x() - from.x()) * 180 / std::numbers::pi;
}

// From the current point towards `corner`, round it with `radius`, then head for `next`.
void roundCorner(QPainterPath &path, const QPointF &corner, const QPointF &next, double radius)
{
    const QPointF toPrevious = unit(path.currentPosition() - corner);
    const QPointF toNext = unit(next - corner);
    const double cosine = std::clamp(QPointF::dotProduct(toPrevious, toNext), -1.0, 1.0);
    const double angle = std::acos(cosine);
    if (angle < 1e-6 || angle > std::numbers::pi - 1e-6) {
        path.lineTo(corner);
        return;
    }
    // A pointer leaning far over is narrow at its apex, where the full radius would round the tip
    // far back from `tipX`: the rounding never takes more off than on an upright pointer.
    const double recession = 1 / std::sin(angle / 2) - 1;
    radius = std::min(radius, apexRadius * (std::numbers::sqrt2 - 1) / recession);
    const double tangent = radius / std::tan(angle / 2);
    const QPointF first = corner + toPrevious * tangent;
    const QPointF last = corner + toNext * tangent;
    const QPointF centre = corner + unit(toPrevious + toNext) * (radius / std::sin(angle / 2));
    path.lineTo(first);
    const double start = degrees(centre, first);
    double sweep = degrees(centre, last) - start;
    while (sweep > 180)
        sweep -= 360;
    while (sweep < -180)
        sweep += 360;
    path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), start, sweep);
}

} // namespace

double baseCentre(double width, double tipX)
{
    return std::min(std::max(tipX, baseInset), width - baseInset);
}

QPainterPath body(const QRectF &rect)
{
    QPainterPath path;
    if (rect.height() > 0 && rect.width() > 0)
        path.addRoundedRect(rect, bodyRadius, bodyRadius);
    return path;
}

QPainterPath pointer(const QRectF &rect, double tipX)
{
    const double baseY = rect.top() + std::min(pointerHeight, rect.height());
    const double base = rect.left() + baseCentre(rect.width(), tipX);
    const QPointF apex(rect.left() + tipX, rect.top());
    const QPointF baseEnd(base + pointerHalfBase, baseY);
    QPainterPath path;
    path.moveTo(base - pointerHalfBase, baseY);
    roundCorner(path, apex, baseEnd, apexRadius);
    path.lineTo(baseEnd);
    path.closeSubpath();
    return path;
}

QPainterPath outline(const QRectF &rect, double tipX)
{
    const double stripBottom = rect.top() + pointerHeight;
    QPainterPath path =
        body(QRectF(rect.left(), stripBottom, rect.width(), std::max(0.0, rect.height() - pointerHeight)));
    path.addPath(pointer(QRectF(rect.left(), rect.top(), rect.width(), pointerHeight), tipX));
    return path;
}

} // namespace DayViewPanelOutline
