/*
 * Paints a caption line with a symbol and a wrapped value below it, using its own painting in
 * place of QLabel's. The label's text is still set, but serves only as the element's readable
 * content. Sizes are worked out from the theme's fonts at each call, and heightForWidth() must use
 * the same fonts and gaps as paintEvent(), or the value would be cut off or leave a gap.
 */
#include "SummaryItem.h"

#include "OnboardingPainting.h"
#include "theme/SemanticColors.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr double spacing = 6;
constexpr double symbolGap = 4;
constexpr int preferredWidth = 220;

} // namespace

SummaryItem::SummaryItem(const QString &label, const QString &symbol, const QString &value, QWidget *parent)
    : QLabel(parent), m_label(label), m_symbol(symbol), m_value(value)
{
    setText(label + QStringLiteral(": ") + value);
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

double SummaryItem::captionHeight() const
{
    return QFontMetricsF(themeFont(this, TextStyle::caption)).height();
}

int SummaryItem::heightForWidth(int width) const
{
    const double value =
        OnboardingPainting::wrappedHeight(themeFont(this, TextStyle::body, FontWeight::semibold), m_value, width);
    // Rounded up so the last line keeps its full height: 15 for the caption, 6 between and 17.4
    // for the value give 39.
    return int(std::ceil(captionHeight() + spacing + value));
}

QSize SummaryItem::sizeHint() const
{
    return {preferredWidth, heightForWidth(preferredWidth)};
}

QSize SummaryItem::minimumSizeHint() const
{
    // The width may shrink to 80, while this height is still the one for the preferred width.
    return {80, heightForWidth(preferredWidth)};
}

void SummaryItem::paintEvent(QPaintEvent *)
{
    const SemanticColors &colors = SemanticColors::of(themeOf(this).scheme());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double caption = captionHeight();
    const QFont captionFont = themeFont(this, TextStyle::caption);
    // A caption 15 high gives a symbol of 13, placed 1 from the top to centre it on the line.
    const double symbol = std::round(caption * 0.85);
    SymbolIconPainter::paint(painter, QRectF(0, (caption - symbol) / 2, symbol, symbol), m_symbol,
                             colors.secondaryLabel);
    painter.setFont(captionFont);
    painter.setPen(colors.secondaryLabel);
    const double labelLeft = symbol + symbolGap;
    // The caption stays on one line and ends in an ellipsis when too long; only the value wraps.
    painter.drawText(QRectF(labelLeft, 0, width() - labelLeft, caption), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(captionFont).elidedText(m_label, Qt::ElideRight, width() - labelLeft));
    painter.setFont(themeFont(this, TextStyle::body, FontWeight::semibold));
    painter.setPen(colors.label);
    painter.drawText(QRectF(0, caption + spacing, width(), height() - caption - spacing),
                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_value);
}
