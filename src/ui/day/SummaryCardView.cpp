/*
 * Paints a caption and a value as the face of a button and measures them for the layout. setValues
 * is the single way in: it stores the values, derives tooltip, accessible texts, focus and mouse
 * handling from them, then asks for a new layout and a repaint. sizeHint and paintFace share the
 * two font helpers and the spacing constants, so a change to one usually needs the other.
 */
#include "SummaryCardView.h"

#include "ContentColors.h"
#include "theme/SemanticColors.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeFonts.h"
#include "ui/theme/ThemeRoot.h"

#include <QPainter>

namespace {
constexpr double captionSize = 9;
constexpr double captionTracking = 0.6;
constexpr int lineSpacing = 1;
constexpr int iconSpacing = 5;
constexpr int horizontalInset = 8;
constexpr int verticalInset = 3;
} // namespace

SummaryCardView::SummaryCardView(QWidget *parent) : ThemedButton(ThemedButtonStyle::plain(7), parent)
{
    setObjectName(QStringLiteral("summary.card"));
}

void SummaryCardView::setValues(const SummaryCardValues &values, const QColor &goalStatus)
{
    m_values = values;
    m_goalStatus = goalStatus;
    setToolTip(values.tooltip);
    AccessibleTexts::set(this, values.caption, values.value);
    // A card that cannot cycle takes neither keyboard focus nor the mouse.
    setFocusPolicy(values.canCycle ? Qt::StrongFocus : Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents, !values.canCycle);
    // The size hint depends on the texts, so without this the layout could keep the width of the
    // old ones.
    updateGeometry();
    update();
}

void SummaryCardView::setMonthTotal(const QString &caption, const QString &value)
{
    // Starting from fresh values keeps the tooltip and icon of an earlier summary from carrying
    // over.
    SummaryCardValues values;
    values.caption = caption;
    values.value = value;
    setValues(values, {});
}

QFont SummaryCardView::captionFont() const
{
    QFont font = ThemeFonts::toQFont(themeOf(this).fontOfSize(captionSize, FontWeight::semibold));
    font.setLetterSpacing(QFont::AbsoluteSpacing, captionTracking);
    // The capitals belong to the font only; the stored caption and the accessible text keep their
    // own case.
    font.setCapitalization(QFont::AllUppercase);
    return font;
}

QFont SummaryCardView::valueFont() const
{
    return themeFont(this, TextStyle::callout, FontWeight::semibold, true);
}

QSize SummaryCardView::sizeHint() const
{
    const QFontMetrics caption(captionFont());
    const QFontMetrics value(valueFont());
    // This reserves a square of the full line height, while paintFace draws the icon at 0.8 of it:
    // for a height of 20, 25 is reserved and 21 used.
    const int icon = m_values.showsGoalIcon ? value.height() + iconSpacing : 0;
    const int width =
        std::max(caption.horizontalAdvance(m_values.caption), icon + value.horizontalAdvance(m_values.value));
    return {width + 2 * horizontalInset, caption.height() + lineSpacing + value.height() + 2 * verticalInset};
}

bool SummaryCardView::hitButton(const QPoint &pos) const
{
    return m_values.canCycle && rect().contains(pos);
}

void SummaryCardView::paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &)
{
    const QColor secondary = SemanticColors::of(themeOf(this).scheme()).secondaryLabel;
    const QFont caption = captionFont();
    const QFont value = valueFont();
    const QFontMetricsF captionMetrics(caption);
    const QFontMetricsF valueMetrics(value);
    const double total = captionMetrics.height() + lineSpacing + valueMetrics.height();
    double y = rect.center().y() - total / 2;

    painter.save();
    painter.setFont(caption);
    painter.setPen(secondary);
    painter.drawText(QRectF(rect.left(), y, rect.width(), captionMetrics.height()), Qt::AlignCenter, m_values.caption);
    y += captionMetrics.height() + lineSpacing;

    const double iconSide = m_values.showsGoalIcon ? valueMetrics.height() * 0.8 : 0;
    const double lineWidth =
        (m_values.showsGoalIcon ? iconSide + iconSpacing : 0) + valueMetrics.horizontalAdvance(m_values.value);
    // Icon and value are centred as one unit: in a face 100 wide, a line of 60 starts 20 from the
    // left.
    double x = rect.center().x() - lineWidth / 2;
    if (m_values.showsGoalIcon) {
        const QRectF icon(x, y + (valueMetrics.height() - iconSide) / 2, iconSide, iconSide);
        SymbolIconPainter::paint(painter, icon, QStringLiteral("target"),
                                 ContentColors::summaryIcon(this, m_values.iconColor, m_goalStatus));
        x += iconSide + iconSpacing;
    }
    painter.setFont(value);
    // The rectangle is still the whole line's width after x has moved past the icon, so the text
    // must be left-aligned; centring would push it right.
    painter.drawText(QRectF(x, y, lineWidth, valueMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, m_values.value);
    painter.restore();
}
