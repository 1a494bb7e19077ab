#include "FutureDayBackground.h"

#include "text/ColorHelpers.h"

#include <QPainter>
#include <QPainterPath>

QList<QLineF> FutureDayBackground::lines(const QSizeF &size)
{
    const double w = size.width();
    const double h = size.height();
    QList<QLineF> result;
    // Each x from its index, so no rounding accumulates along a wide area.
    for (qsizetype i = 0;; ++i) {
        const double x = -h + spacing * double(i);
        if (x > w)
            break;
        result.append(QLineF(x, h, x + h, 0));
    }
    return result;
}

void FutureDayBackground::paint(QPainter &painter, const QRectF &rect, const QColor &primary)
{
    if (rect.isEmpty())
        return;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.fillRect(rect, withOpacity(primary, washOpacity));
    QPainterPath hatch;
    for (const QLineF &line : lines(rect.size())) {
        hatch.moveTo(line.p1() + rect.topLeft());
        hatch.lineTo(line.p2() + rect.topLeft());
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(hatch, QPen(withOpacity(primary, lineOpacity), lineWidth));
    painter.restore();
}
