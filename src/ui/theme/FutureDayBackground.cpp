/*
 * Lays a translucent wash over a rectangle and strokes hatching on it, both in the same primary
 * colour at different opacities. The static paint does all the drawing, and paintEvent calls it
 * for the whole widget with the current scheme's colour, so cells painted by other views match it.
 */
#include "FutureDayBackground.h"

#include "ThemeRoot.h"
#include "text/ColorHelpers.h"
#include "theme/FutureDayHatch.h"
#include "theme/SemanticColors.h"

#include <QPainter>
#include <QPainterPath>

FutureDayBackground::FutureDayBackground(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void FutureDayBackground::paint(QPainter &painter, const QRectF &rect, const QColor &primary)
{
    painter.save();
    // Intersecting keeps a clip the caller has already set.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.fillRect(rect, withOpacity(primary, FutureDayHatch::washOpacity));
    // One path and one stroke, however large the area.
    QPainterPath hatch;
    // The segments depend on the size alone and start from the origin: for a rectangle at (100,
    // 40), the point (0, 10) is drawn at (100, 50).
    for (const QLineF &segment : FutureDayHatch::lines(rect.size())) {
        hatch.moveTo(segment.p1() + rect.topLeft());
        hatch.lineTo(segment.p2() + rect.topLeft());
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(
        QPen(withOpacity(primary, FutureDayHatch::lineOpacity), FutureDayHatch::lineWidth, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(hatch);
    painter.restore();
}

void FutureDayBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), SemanticColors::of(themeOf(this).scheme()).primary);
}
