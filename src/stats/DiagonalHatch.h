#pragma once

#include <QPainterPath>
#include <QRectF>

// Parallel lines rising at 45 degrees from bottom-left to top-right, `spacing` apart along x,
// covering the whole rectangle (the caller clips them to the shape they fill).
namespace DiagonalHatch {

QPainterPath path(const QRectF &rect, double spacing);

} // namespace DiagonalHatch
