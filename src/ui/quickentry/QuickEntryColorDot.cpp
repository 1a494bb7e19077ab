/*
 * Draws a filled circle around a given centre, with an optional ring, and restores the painter's
 * state afterwards.
 */
#include "QuickEntryColorDot.h"

#include <QPainter>

void QuickEntryColorDot::paint(QPainter &painter, const QPointF &centre, const QColor &color,
                               const std::optional<QColor> &border)
{
    const QRectF circle(centre.x() - side / 2, centre.y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(circle);
    if (border) {
        painter.setPen(QPen(*border, 1));
        painter.setBrush(Qt::NoBrush);
        // A 1 px pen on the path inset by 0.5 covers diameters 5 to 7, just inside the fill.
        painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.restore();
}
