/*
 * Fills a rounded rectangle with the field colour and strokes its border on top, leaving the
 * painter's state as it was.
 */
#include "FieldWell.h"

#include "text/ColorHelpers.h"
#include "theme/FocusRingColor.h"
#include "ui/theme/FocusRing.h"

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
    // A stroke is centred on its path, so moving in by half its width keeps it inside the
    // rectangle: the 2 px active border moves in by 1 and its radius drops from 8 to 7.
    const double inset = lineWidth / 2;
    // The active border is a focus ring: its rounded corners share their pixels with the well.
    const QColor field = composited(theme.fieldBackground(scheme), theme.windowBackground());
    const QColor border = active
                              ? FocusRingColor::solidOn(theme.readableAccent(scheme), field, FocusRing::roundCoverage)
                              : theme.fieldBorder(scheme);
    painter.setPen(QPen(border, lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    painter.restore();
}
