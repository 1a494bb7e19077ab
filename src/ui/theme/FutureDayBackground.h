#pragma once

#include <QColor>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>

class QPainter;

// The fill that marks an area as lying in the future: a faint wash of the primary colour crossed by
// thin hatching that rises at 45 degrees, one line every 14 px along the bottom edge. Painted
// behind content, so it takes no input and says nothing to accessibility.
namespace FutureDayBackground {

constexpr double spacing = 14;
constexpr double lineWidth = 0.75;
constexpr double washOpacity = 0.012;
constexpr double lineOpacity = 0.075;

// The hatch of an area of `size`, from (x, h) to (x + h, 0) for x = −h, −h + 14, … up to and
// including the width: the first ends in the top-left corner, the last run past the right edge.
QList<QLineF> lines(const QSizeF &size);
// The wash and the hatch in `rect`, clipped to it, in `primary` (the scheme's opaque foreground).
void paint(QPainter &painter, const QRectF &rect, const QColor &primary);

} // namespace FutureDayBackground
