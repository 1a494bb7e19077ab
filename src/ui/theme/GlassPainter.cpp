/*
 * Fills a rounded rectangle and strokes its outline unless that is fully transparent, leaving the
 * painter's state as it was.
 */
#include "GlassPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

void paintGlassSurface(QPainter &painter, const QRectF &rect, double cornerRadius, const GlassSurface &surface)
{
    // At most half the smaller side: a 40 by 20 surface asked for 16 gets 10.
    const double radius = std::min(cornerRadius, std::min(rect.width(), rect.height()) / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    painter.fillPath(shape, surface.fill);
    if (surface.outline.alpha() > 0) {
        painter.setPen(QPen(surface.outline, 1));
        painter.setBrush(Qt::NoBrush);
        // Half a pixel in, the 1 px pen stays inside the rectangle; the radius shrinks by the same
        // half to keep the curves parallel.
        const QRectF edge = rect.adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(edge, std::max(radius - 0.5, 0.0), std::max(radius - 0.5, 0.0));
    }
    painter.restore();
}
