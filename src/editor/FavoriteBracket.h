#pragma once

#include <QPainterPath>
#include <QRectF>

// The thin open bracket between the project and task fields and the favourite star: an upright at
// 35 % of the width, arms pointing at the middles of the two stacked fields (`fieldSpacing` apart)
// and a stem at half the height running on to the star. Y grows downwards; the geometry is not
// clamped, so a rectangle lower than the spacing puts the arms outside it. Unfilled, for stroking.
QPainterPath favoriteBracketPath(const QRectF &rect, qreal fieldSpacing);
