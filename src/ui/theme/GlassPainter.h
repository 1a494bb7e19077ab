#pragma once

#include "theme/GlassSurface.h"

#include <QRectF>

class QPainter;

// Paints a resolved glass surface (theme/GlassSurface) in a rounded rectangle: the fill, then
// its 1 px outline centred on the edge when one shows.
void paintGlassSurface(QPainter &painter, const QRectF &rect, double cornerRadius, const GlassSurface &surface);
