#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

// Draws the application's symbols (theme/SymbolIcons) as tinted Lucide icons, sharp at the
// device pixel ratio. A symbol the table does not name draws nothing; a named icon whose file is
// missing draws a plain dot in its place.
namespace SymbolIconPainter {

// The icon in `size` logical pixels; a null pixmap for an unknown symbol.
QPixmap pixmap(const QString &symbol, const QSizeF &size, const QColor &tint, qreal devicePixelRatio);
// Centred in `rect` as a square of the rect's smaller side. Gives whether anything was drawn.
bool paint(QPainter &painter, const QRectF &rect, const QString &symbol, const QColor &tint);

} // namespace SymbolIconPainter
