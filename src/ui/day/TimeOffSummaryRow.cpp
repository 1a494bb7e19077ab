/*
 * Paints a card with three texts that are set once at construction, and reports the height the
 * card needs at a given width. heightForWidth() and paintEvent() each work out the same stack:
 * insets, one title line, a gap, then the wrapped caption beside an icon as tall as the callout
 * font. A change to fonts or spacing in one has to be made in the other, or the caption is cut off
 * or leaves a gap.
 */
#include "TimeOffSummaryRow.h"

#include "editor/ListRowStyle.h"
#include "platform/LocalizedText.h"
#include "text/ColorHelpers.h"
#include "theme/SemanticColors.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/TabularDigits.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedContextMenu.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr double outerInset = 12;
constexpr double innerInset = 12;
constexpr double spacing = 12;
constexpr double lineGap = 5;
constexpr double cornerRadius = 8;

} // namespace

TimeOffSummaryRow::TimeOffSummaryRow(QString amount, QString remainingGoal,
                                     std::function<QList<ThemedMenuItem>()> items, QWidget *parent)
    : QWidget(parent),
      m_title(localizedText(QStringLiteral("day_off.partial_title"))),
      m_amount(std::move(amount)),
      m_remaining(std::move(remainingGoal))
{
    setObjectName(QStringLiteral("day.timeOffSummary"));
    // The three-argument arg() fills the markers in one pass, so a "%1" inside one of the texts
    // stays as it is. The texts are painted rather than held by child labels, so this name is how
    // assistive tools get them.
    AccessibleTexts::setName(this, QStringLiteral("%1 %2, %3").arg(m_title, m_amount, m_remaining));
    setFocusPolicy(Qt::NoFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    attachThemedContextMenu(this, std::move(items));
}

// Measures the caption wrapped at this width; 1e6 leaves the height practically unbounded. A very
// narrow row can make the width negative, so it is raised to at least 1.
double TimeOffSummaryRow::remainingHeight(double width) const
{
    const QFontMetricsF metrics(themeFont(this, TextStyle::caption));
    return metrics.boundingRect(QRectF(0, 0, std::max(1.0, width), 1e6), Qt::TextWordWrap, m_remaining).height();
}

int TimeOffSummaryRow::heightForWidth(int width) const
{
    const double iconSide = QFontMetricsF(themeFont(this, TextStyle::callout)).height();
    // With a width of 380 and an icon side of 20, this gives 380 - 24 - 24 - 20 - 12 = 300 for the
    // text.
    const double textWidth = width - 2 * outerInset - 2 * innerInset - iconSide - spacing;
    const double text = QFontMetricsF(themeFont(this, TextStyle::callout, FontWeight::semibold)).height() + lineGap
                        + remainingHeight(textWidth);
    // Rounded up, so a fractional font height does not lose its last pixel: 60.2 + 24 + 24 gives
    // 109.
    return int(std::ceil(text + 2 * innerInset + 2 * outerInset));
}

QSize TimeOffSummaryRow::sizeHint() const
{
    const int w = width() > 0 ? width() : 380;
    return {w, heightForWidth(w)};
}

QRectF TimeOffSummaryRow::cardRect() const
{
    return QRectF(rect()).adjusted(outerInset, outerInset, -outerInset, -outerInset);
}

void TimeOffSummaryRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SemanticColors &colors = SemanticColors::of(themeOf(this).scheme());
    const QRectF card = cardRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(colors.primary, ListRowStyle::hoverOpacity));
    painter.drawRoundedRect(card, cornerRadius, cornerRadius);

    const QColor grey = colors.secondaryLabel;
    const QFont title = themeFont(this, TextStyle::callout, FontWeight::semibold);
    const QFont amount = themeFont(this, TextStyle::callout, FontWeight::semibold, true);
    const QFont caption = themeFont(this, TextStyle::caption);
    const QRectF inner = card.adjusted(innerInset, innerInset, -innerInset, -innerInset);
    const double iconSide = QFontMetricsF(themeFont(this, TextStyle::callout)).height();
    // Centred on the whole content height, so the icon moves down as the caption wraps onto more
    // lines.
    SymbolIconPainter::paint(painter, QRectF(inner.left(), inner.center().y() - iconSide / 2, iconSide, iconSide),
                             QStringLiteral("beach.umbrella"), grey);
    const double left = inner.left() + iconSide + spacing;
    const double titleHeight = QFontMetricsF(title).height();
    painter.setPen(grey);
    painter.setFont(amount);
    TabularDigits::draw(painter, QRectF(left, inner.top(), inner.right() - left, titleHeight),
                        Qt::AlignRight | Qt::AlignVCenter, m_amount);
    const double amountWidth = TabularDigits::width(amount, m_amount);
    painter.setFont(title);
    // The title gets what the amount leaves, less a gap of 8, and is elided to fit: 300 - 60 - 8 =
    // 232. An amount wider than the row gives 0 rather than a negative width.
    const double titleWidth = std::max(0.0, inner.right() - left - amountWidth - 8);
    painter.drawText(QRectF(left, inner.top(), titleWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(title).elidedText(m_title, Qt::ElideRight, titleWidth));
    painter.setFont(caption);
    const double top = inner.top() + titleHeight + lineGap;
    painter.drawText(QRectF(left, top, inner.right() - left, inner.bottom() - top),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_remaining);
}
