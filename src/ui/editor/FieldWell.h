#pragma once

#include "theme/Theme.h"

#include <QRectF>

class QPainter;

// The rounded well of the editor's fields (notes, date, times): the theme's field colour, outlined
// inside its edge by the field border, or 2 px of readable accent (shaded where it would not stand
// out by 3:1 at the corners) while the field has the focus or its drop-down is open.
namespace FieldWell {

constexpr double cornerRadius = 8;

void paint(QPainter &painter, const QRectF &rect, const Theme &theme, bool active, double radius = cornerRadius);

} // namespace FieldWell
