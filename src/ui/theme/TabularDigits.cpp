/*
 * Measures and draws text so that its digits take equal widths. Both width and draw first ask
 * hasTabularDigits: if the font's digits are already equal, Qt lays out the whole string,
 * otherwise the text is handled character by character. The two must use the same cell and
 * advances, because draw places centred and right-aligned text by the total that width returns.
 */
#include "TabularDigits.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace {

qreal widestDigit(const QFontMetricsF &metrics)
{
    qreal widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
    return widest;
}

} // namespace

bool TabularDigits::hasTabularDigits(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const qreal first = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit) {
        // Advances are floating-point numbers, so tiny rounding differences must not count as
        // different widths.
        if (!qFuzzyCompare(metrics.horizontalAdvance(QLatin1Char(digit)), first))
            return false;
    }
    return true;
}

qreal TabularDigits::width(const QFont &font, const QString &text)
{
    const QFontMetricsF metrics(font);
    if (hasTabularDigits(font))
        return metrics.horizontalAdvance(text);
    const qreal cell = widestDigit(metrics);
    qreal total = 0;
    // Characters other than digits, such as a colon, keep their natural advance.
    for (const QChar character : text)
        total += character.isDigit() ? cell : metrics.horizontalAdvance(character);
    return total;
}

void TabularDigits::draw(QPainter &painter, const QRectF &rect, Qt::Alignment alignment, const QString &text)
{
    const QFont &font = painter.font();
    if (hasTabularDigits(font)) {
        painter.drawText(rect, int(alignment | Qt::TextSingleLine), text);
        return;
    }
    const QFontMetricsF metrics(font);
    const qreal total = width(font, text);
    // Left and top are the defaults when the alignment names no other edge.
    qreal x = rect.left();
    if (alignment & Qt::AlignHCenter)
        x = rect.center().x() - total / 2;
    else if (alignment & Qt::AlignRight)
        x = rect.right() - total;
    qreal baseline = rect.top() + metrics.ascent();
    // Centres the span from ascent to descent: with the centre at 20, ascent 12 and descent 4, the
    // baseline is 24 and the text spans 12 to 28.
    if (alignment & Qt::AlignVCenter)
        baseline = rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    else if (alignment & Qt::AlignBottom)
        baseline = rect.bottom() - metrics.descent();
    const qreal cell = widestDigit(metrics);
    for (const QChar character : text) {
        const qreal advance = metrics.horizontalAdvance(character);
        if (character.isDigit()) {
            // Centres the digit in its cell: with a cell of 10 and an advance of 6 it starts 2 to
            // the right of x, and x still moves on by 10.
            painter.drawText(QPointF(x + (cell - advance) / 2, baseline), QString(character));
            x += cell;
        } else {
            painter.drawText(QPointF(x, baseline), QString(character));
            x += advance;
        }
    }
}
