#include "FavoriteBracket.h"

QPainterPath favoriteBracketPath(const QRectF &rect, qreal fieldSpacing)
{
    const qreal w = rect.width();
    const qreal h = rect.height();
    const qreal upright = 0.35 * w;
    // A quarter of what the gap leaves: the middle of the upper of two equal fields.
    const qreal inset = (h - fieldSpacing) * 0.5 * 0.5;
    const QPointF origin = rect.topLeft();

    QPainterPath path;
    path.moveTo(origin + QPointF(0, inset));
    path.lineTo(origin + QPointF(upright, inset));
    path.lineTo(origin + QPointF(upright, h - inset));
    path.lineTo(origin + QPointF(0, h - inset));
    path.moveTo(origin + QPointF(upright, h / 2));
    path.lineTo(origin + QPointF(w, h / 2));
    return path;
}
