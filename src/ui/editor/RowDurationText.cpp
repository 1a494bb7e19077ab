/*
 * Draws a short text right-aligned with TabularDigits, and measures its size hint with the same
 * font and digits as the drawing. The setters store their value and ask for a repaint; paintEvent
 * works out the colour afresh from the current theme.
 */
#include "RowDurationText.h"

#include "theme/SemanticColors.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/TabularDigits.h"
#include "ui/theme/ThemeRoot.h"

#include <QPainter>
#include <cmath>

RowDurationText::RowDurationText(const QString &text, Weight weight, QWidget *parent)
    : QWidget(parent), m_text(text), m_weight(weight)
{
    setObjectName(QStringLiteral("row.duration"));
    AccessibleTexts::setName(this, text);
    // Clicks and hovers pass through to the parent widget, as if the text were not there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RowDurationText::setText(const QString &text)
{
    // An unchanged text asks for no repaint, so it adds nothing to paintCount.
    if (text == m_text)
        return;
    m_text = text;
    AccessibleTexts::setName(this, text);
    update();
}

void RowDurationText::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void RowDurationText::setAccented(bool accented)
{
    m_accented = accented;
    update();
}

QFont RowDurationText::font() const
{
    return themeFont(this, TextStyle::callout,
                     m_weight == Weight::bold ? std::optional(FontWeight::bold) : std::nullopt, true);
}

QSize RowDurationText::sizeHint() const
{
    const QFont f = font();
    // Rounded up so that a fractional width is not cut: 41.2 becomes 42.
    return {int(std::ceil(TabularDigits::width(f, m_text))), QFontMetrics(f).height()};
}

void RowDurationText::paintEvent(QPaintEvent *)
{
    ++m_paints;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    const Theme theme = themeOf(this);
    const SemanticColors &colors = SemanticColors::of(theme.scheme());
    QColor color = m_weight == Weight::bold ? colors.label : colors.secondaryLabel;
    // A set colour wins over the accent, and the accent over the weight's own colour.
    if (m_color.isValid())
        color = m_color;
    else if (m_accented)
        color = theme.readableAccent(theme.scheme());
    painter.setPen(color);
    TabularDigits::draw(painter, QRectF(rect()), Qt::AlignRight | Qt::AlignVCenter, m_text);
}
