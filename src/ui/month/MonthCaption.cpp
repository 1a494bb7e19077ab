/*
 * Sizes and paints one line of text with an optional swatch before it. sizeHint() and paintEvent()
 * use the same font and the same swatch offset, so the Fixed size policy gives the widget the room
 * its painting needs. A new swatch or font calls updateGeometry(), which makes the layout ask for
 * the hint again.
 */
#include "MonthCaption.h"

#include "theme/SemanticColors.h"
#include "ui/theme/ThemeRoot.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr double swatchSpacing = 5;

} // namespace

MonthCaption::MonthCaption(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MonthCaption::setSwatch(const QSizeF &size, SwatchPainter painter)
{
    m_swatchSize = size;
    m_swatch = std::move(painter);
    updateGeometry();
    update();
}

QSize MonthCaption::sizeHint() const
{
    const QFontMetricsF metrics(themeFont(this, TextStyle::caption2));
    // Without a swatch the spacing drops out too, so the text starts at 0; a swatch 16 wide moves
    // it to 21.
    const double swatch = m_swatch ? m_swatchSize.width() + swatchSpacing : 0;
    // Both sides round up so that no fraction of a glyph is cut off. An unset QSizeF has height
    // -1, so the font's height wins then.
    return {int(std::ceil(swatch + metrics.horizontalAdvance(m_text))),
            int(std::ceil(std::max(metrics.height(), m_swatchSize.height())))};
}

void MonthCaption::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

void MonthCaption::paintEvent(QPaintEvent *)
{
    const Theme theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    double x = 0;
    if (m_swatch) {
        m_swatch(painter, QRectF(QPointF(0, (height() - m_swatchSize.height()) / 2), m_swatchSize));
        x = m_swatchSize.width() + swatchSpacing;
    }
    painter.setFont(themeFont(this, TextStyle::caption2));
    painter.setPen(SemanticColors::of(theme.scheme()).secondaryLabel);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     m_text);
}
