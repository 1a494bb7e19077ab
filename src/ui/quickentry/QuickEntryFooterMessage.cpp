/*
 * Shows one line of footer text, with a symbol in front when it is a warning. setFooter stores the
 * value and asks for a repaint, and paintEvent works out colour, font and layout from it and the
 * current theme each time, so no derived state can go stale. The base class turns a press into a
 * window move.
 */
#include "QuickEntryFooterMessage.h"

#include "theme/SemanticColors.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr double symbolSpacing = 5;

} // namespace

QuickEntryFooterMessage::QuickEntryFooterMessage(QWidget *parent) : QuickEntryDragArea(parent)
{
    setObjectName(QStringLiteral("quickEntry.suggestionsFooter"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QColor QuickEntryFooterMessage::warningColor(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(255, 159, 10) : QColor(201, 102, 0);
}

void QuickEntryFooterMessage::setFooter(const QuickEntryFooter &footer)
{
    if (footer == m_footer)
        return;
    m_footer = footer;
    // Screen readers get the whole text, even where the painted line is cut short.
    AccessibleTexts::setName(this, footer.help);
    update();
}

QFont QuickEntryFooterMessage::messageFont() const
{
    return themeFont(this, TextStyle::caption2);
}

QSize QuickEntryFooterMessage::sizeHint() const
{
    return {200, int(std::ceil(QFontMetricsF(messageFont()).height()))};
}

// Lets a layout squeeze the line to 40 px wide; paintEvent then elides the text.
QSize QuickEntryFooterMessage::minimumSizeHint() const
{
    return {40, sizeHint().height()};
}

void QuickEntryFooterMessage::paintEvent(QPaintEvent *)
{
    const Theme theme = themeOf(this);
    const ColorScheme scheme = theme.scheme();
    const QColor color = m_footer.showsWarning ? warningColor(scheme) : SemanticColors::of(scheme).secondaryLabel;
    const QFont font = messageFont();
    const QFontMetricsF metrics(font);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    double x = 0;
    if (m_footer.showsWarning) {
        // At a font height of 14 the symbol is 13 px wide and the text starts at 13 + 5 = 18.
        const double side = std::round(metrics.height() * 0.95);
        SymbolIconPainter::paint(painter, QRectF(0, (height() - side) / 2, side, side),
                                 QStringLiteral("exclamationmark.circle.fill"), color);
        x = side + symbolSpacing;
    }
    painter.setFont(font);
    painter.setPen(color);
    const QRectF text(x, 0, width() - x, height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(m_footer.help, Qt::ElideRight, text.width()));
}

void QuickEntryFooterMessage::changeEvent(QEvent *event)
{
    QuickEntryDragArea::changeEvent(event);
    // The height hint comes from the font, so the layout has to ask for it again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}
