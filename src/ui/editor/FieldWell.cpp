#include "FieldWell.h"

#include <QPainter>
#include <QPainterPath>

void FieldWell::paint(QPainter &painter, const QRectF &rect, const Theme &theme, bool active, double radius)
{
    const ColorScheme scheme = theme.scheme();
    const double lineWidth = active ? 2 : 1;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    painter.fillPath(shape, theme.fieldBackground(scheme));
    const double inset = lineWidth / 2;
    painter.setPen(QPen(active ? theme.readableAccent(scheme) : theme.fieldBorder(scheme), lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    painter.restore();
}
