#pragma once

#include <QLineF>
#include <QList>
#include <QSizeF>

// The background of days that lie ahead: a faint wash of the primary colour crossed by thin
// 45-degree hatching, one line every 14 px along the x axis, rising from the bottom edge to the
// top edge; the first line ends in the top-left corner, so the whole area is hatched.
namespace FutureDayHatch {

constexpr double spacing = 14;
constexpr double lineWidth = 0.75;
constexpr double lineOpacity = 0.075;
constexpr double washOpacity = 0.012;

// The lines for an area: from (x, h) to (x + h, 0) for x = −h + 14 i up to and including w.
// None for an area without height (only the wash shows).
QList<QLineF> lines(const QSizeF &size);

} // namespace FutureDayHatch
