/*
 * Holds a symbol and two sources of tint, and paints the symbol through SymbolIconPainter. The
 * setters store a changed value and request a repaint; the tint is worked out anew at each paint.
 */
#include "SymbolView.h"

#include "SymbolIconPainter.h"

#include <QPainter>
#include <cmath>

SymbolView::SymbolView(const QString &symbol, double side, TextLevel level, QWidget *parent)
    : QWidget(parent), m_symbol(symbol), m_side(side), m_level(level)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolView::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void SymbolView::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void SymbolView::setLevel(TextLevel level)
{
    if (level == m_level)
        return;
    m_level = level;
    update();
}

QSize SymbolView::sizeHint() const
{
    // Rounded up so that a fractional side still fits: 12.5 asks for 13 pixels.
    const int side = int(std::ceil(m_side));
    return {side, side};
}

void SymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The colour starts out invalid, so the level decides until setColor is given a valid one.
    const QColor tint = m_color.isValid() ? m_color : textLevelColor(this, m_level);
    SymbolIconPainter::paint(painter, QRectF(rect()), m_symbol, tint);
}
