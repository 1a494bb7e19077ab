#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// Numbers that tick (timers, totals) in cells of the font's widest digit, so they do not jiggle.
// Qt 6.4 cannot switch on a font's tabular figures; Recursive's and DejaVu's digits are already
// of one width and draw as they are, Atkinson's are not.
namespace TabularDigits {

bool hasTabularDigits(const QFont &font);
// The text's width when its digits take cells of the widest digit.
qreal width(const QFont &font, const QString &text);
// Draws on one line inside `rect`, aligned horizontally and vertically by `alignment`.
void draw(QPainter &painter, const QRectF &rect, Qt::Alignment alignment, const QString &text);

} // namespace TabularDigits
