/*
 * Strokes the path from favoriteBracketPath over the widget's whole area, in the theme's secondary
 * label colour made fainter.
 */
#include "FavoriteBracketView.h"

#include "editor/FavoriteBracket.h"
#include "theme/SemanticColors.h"
#include "ui/theme/ThemeRoot.h"

#include <QPainter>

namespace {

constexpr double strokeOpacity = 0.45;

} // namespace

// The width is fixed and the height left to the layout; fieldSpacing is handed unchanged to the
// path.
FavoriteBracketView::FavoriteBracketView(double fieldSpacing, QWidget *parent)
    : QWidget(parent), m_fieldSpacing(fieldSpacing)
{
    setFixedWidth(width);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

// Looks the theme up on each paint, so a repaint is enough to follow a change.
void FavoriteBracketView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(withOpacity(SemanticColors::of(themeOf(this).scheme()).secondaryLabel, strokeOpacity), 1);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    // Half a pixel in, so the one-pixel lines fall on whole pixels.
    painter.drawPath(favoriteBracketPath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_fieldSpacing));
}
