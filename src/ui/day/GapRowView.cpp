/*
 * Lays out and paints one gap row in columns measured inward from the right edge. The duration and
 * the optional button are child widgets placed by `layoutChildren`, while the icon and the two
 * text lines are drawn by `paintContent`. Both work out the columns separately from the same style
 * and constants, so a change of spacing in one must be made in the other.
 */
#include "GapRowView.h"

#include "GapActionButton.h"
#include "platform/LocalizedText.h"
#include "ui/editor/RowDurationText.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/SymbolIconPainter.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr double iconWidth = 17;
constexpr double spacing = 12;
constexpr double lineGap = 2;

} // namespace

GapRowView::GapRowView(GapRowMenu menu, QString timeRange, QString duration, const ListRowStyle &style,
                       std::function<QList<ThemedMenuItem>()> dayItems, QWidget *parent)
    : ListRowFrame(parent),
      m_menu(std::move(menu)),
      m_timeRange(std::move(timeRange)),
      m_style(style),
      m_duration(new RowDurationText(duration, RowDurationText::Weight::regular, this))
{
    setObjectName(QStringLiteral("gap.row"));
    // The painted texts are no widgets, so the row's name carries them for screen readers.
    // `timeRange` was moved from above, hence the member here; `duration` is still intact.
    AccessibleTexts::setName(
        this, QStringLiteral("%1, %2, %3").arg(localizedText(QStringLiteral("gap.title")), m_timeRange, duration));
    if (m_style.showRelogButton) {
        const GapRowMenu &gap = m_menu;
        // The lambda copies the menu, so the button does not depend on this row's member. An empty
        // action is what makes the button open its menu.
        m_button = new GapActionButton(
            gap.buttonTitle(), gap.buttonSymbol(), [gap] { return gap.actionItems(); },
            gap.buttonOpensMenu() ? std::function<void()>() : gap.onLog, this);
        m_button->setObjectName(QStringLiteral("gap.actions"));
    }
    setMenuItems([this, dayItems = std::move(dayItems)] {
        return m_menu.contextMenuItems(dayItems ? dayItems() : QList<ThemedMenuItem>());
    });
}

int GapRowView::contentHeight(int) const
{
    const double text =
        QFontMetricsF(fonts().calloutSemibold).height() + lineGap + QFontMetricsF(fonts().caption).height();
    // The taller of text and button counts. Line heights of 19.2 and 15.5 give 36.7 with the gap,
    // more than the button's 28; rounding up after adding the insets keeps fractions from being
    // cut off.
    return int(std::ceil(std::max(text, GapActionButton::side) + 2 * m_style.frameVerticalInset()));
}

void GapRowView::layoutChildren()
{
    const double right = width() - ListRowStyle::horizontalInset;
    const double actionLeft = right - m_style.actionColumnWidth();
    const double middle = contentRect().height() / 2.0;
    const QSize duration = m_duration->sizeHint();
    // Right-aligned against the action column: with `actionLeft` at 340 and a label 50 wide, x is
    // 340 - 12 - 50 = 278.
    m_duration->setGeometry(int(actionLeft - spacing - duration.width()),
                            int(std::round(middle - duration.height() / 2.0)), duration.width(), duration.height());
    if (m_button) {
        const int side = int(GapActionButton::side);
        m_button->setGeometry(int(std::round(actionLeft + (m_style.actionColumnWidth() - side) / 2)),
                              int(std::round(middle - side / 2.0)), side, side);
    }
}

void GapRowView::paintContent(QPainter &painter)
{
    const ListRowFonts &f = fonts();
    const QColor grey = secondaryColor();
    const double left = ListRowStyle::horizontalInset;
    const double middle = contentRect().height() / 2.0;
    const double iconSide = QFontMetricsF(f.caption).height();
    SymbolIconPainter::paint(painter, QRectF(left, middle - iconSide / 2, iconWidth, iconSide),
                             QStringLiteral("clock.badge.questionmark"), grey);

    const double textLeft = left + iconWidth + spacing;
    // The text stops at the style's duration column and not at the label's own width, so it ends
    // at the same place whatever the duration's length.
    const double textRight = width() - ListRowStyle::horizontalInset - m_style.actionColumnWidth() - spacing
                             - m_style.durationColumnWidth(false) - spacing;
    const double titleHeight = QFontMetricsF(f.calloutSemibold).height();
    const double rangeHeight = QFontMetricsF(f.caption).height();
    // Centres both lines as one block: with the middle at 30 and heights of 20 and 16, the title
    // starts at 11 and the range at 33.
    double y = middle - (titleHeight + lineGap + rangeHeight) / 2;
    painter.setPen(grey);
    painter.setFont(f.calloutSemibold);
    painter.drawText(QRectF(textLeft, y, textRight - textLeft, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(f.calloutSemibold)
                         .elidedText(localizedText(QStringLiteral("gap.title")), Qt::ElideRight, textRight - textLeft));
    y += titleHeight + lineGap;
    painter.setFont(f.caption);
    painter.drawText(QRectF(textLeft, y, textRight - textLeft, rangeHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     m_timeRange);
}

void GapRowView::activate()
{
    // Going through the button gives the keyboard the same result as a click, menu or action.
    // Without a button the gap is logged directly, if there is a handler.
    if (m_button)
        m_button->trigger();
    else if (m_menu.onLog)
        m_menu.onLog();
}
