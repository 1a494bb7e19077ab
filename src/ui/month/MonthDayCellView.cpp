/*
 * Paints one day of the grid and answers its tooltip requests. setCell() stores the day, its
 * column and the density; paintEvent() works the layout out from them and the current size on each
 * paint: the badge row at the top, the hours line at the bottom and the blocks between.
 * overflowRect() serves both the painting and the tooltip, so the sensitive area follows the drawn
 * text.
 */
#include "MonthDayCellView.h"

#include "MonthHourBlocks.h"
#include "month/MonthDayGoalStatusColor.h"
#include "platform/LocalizedText.h"
#include "text/ColorHelpers.h"
#include "theme/AccentInk.h"
#include "theme/SemanticColors.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/FutureDayBackground.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/TabularDigits.h"
#include "ui/theme/ThemeRoot.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr double headerSpacing = 5;
constexpr double labelSpacing = 4;
constexpr double shadeOpacity = 0.025;
constexpr double dividerOpacity = 0.14;
constexpr int columnCount = 7;

} // namespace

MonthDayCellView::MonthDayCellView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
}

void MonthDayCellView::setCell(const MonthDayCell &cell, int column, bool compact)
{
    m_cell = cell;
    m_column = column;
    m_compact = compact;
    // The grid reuses its cell widgets for other days, so the name, tooltip and accessible texts
    // are set anew with each cell.
    setObjectName(QStringLiteral("month.day.") + cell.dayKey);
    setToolTip(cell.helpText);
    AccessibleTexts::set(this, cell.accessibilityLabel, cell.helpText);
    update();
}

double MonthDayCellView::padding() const
{
    return m_compact ? 6 : 12;
}

QRectF MonthDayCellView::overflowRect() const
{
    // This check also guards the dereference of overflowText below. Both callers read an empty
    // rectangle as no overflow: it contains no point and isEmpty() holds.
    if (!m_cell.showsHours() || !m_cell.overflowText)
        return {};
    const QRectF content = QRectF(rect()).adjusted(padding(), padding(), -padding(), -padding());
    const QFont hoursFont = themeFont(this, TextStyle::caption, FontWeight::bold, true);
    const QFont overflowFont = themeFont(this, TextStyle::caption2);
    const double lineHeight = QFontMetricsF(hoursFont).height();
    const double hoursWidth = TabularDigits::width(hoursFont, m_cell.hoursText);
    const double overflowWidth = QFontMetricsF(overflowFont).horizontalAdvance(*m_cell.overflowText);
    // The text follows the hours on their line. With 12 of padding and hours 40 wide it starts at
    // 12 + 40 + 4 = 56. Font and line height must match those of the hours in paintEvent(), or the
    // two texts drift apart.
    return QRectF(content.left() + hoursWidth + labelSpacing, content.bottom() - lineHeight, overflowWidth, lineHeight);
}

bool MonthDayCellView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (overflowRect().contains(help->pos())) {
            // The rectangle makes Qt hide this tip once the pointer leaves the overflow text, so
            // the rest of the cell can show its own.
            QToolTip::showText(help->globalPos(), localizedText(QStringLiteral("month.hour_blocks.overflow_help")),
                               this, overflowRect().toRect());
            // Returning here keeps QWidget::event() from showing the cell's general tooltip
            // instead.
            return true;
        }
    }
    return QWidget::event(event);
}

void MonthDayCellView::paintEvent(QPaintEvent *)
{
    const Theme theme = themeOf(this);
    const ColorScheme scheme = theme.scheme();
    const SemanticColors &colors = SemanticColors::of(scheme);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());

    // Shade and hatch come first so that the dividers and texts lie on top of them.
    if (m_cell.isShaded())
        painter.fillRect(bounds, withOpacity(colors.primary, shadeOpacity));
    if (m_cell.showsFutureHatch())
        FutureDayBackground::paint(painter, bounds, colors.primary);
    const QColor divider = withOpacity(colors.primary, dividerOpacity);
    painter.fillRect(QRectF(0, bounds.height() - 1, bounds.width(), 1), divider);
    // The vertical line ends one pixel above the horizontal one. Both are translucent, so an
    // overlap would leave a darker pixel in the corner.
    if (m_column < columnCount - 1)
        painter.fillRect(QRectF(bounds.width() - 1, 0, 1, bounds.height() - 1), divider);

    const QRectF content = bounds.adjusted(padding(), padding(), -padding(), -padding());
    const double badgeSide = m_compact ? 20 : 26;
    // The badge's square is reserved on each day, with or without the circle, so the day numbers
    // keep the same place.
    const QRectF badge(content.topLeft(), QSizeF(badgeSide, badgeSide));
    if (m_cell.isToday) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.accent);
        painter.drawEllipse(badge);
    }
    painter.setFont(themeFont(this, TextStyle::callout, std::nullopt, true));
    // Today takes precedence over the month: its number lies on the accent circle and needs the
    // ink made for it.
    painter.setPen(m_cell.isToday ? inkOnAccent(theme) : m_cell.isInMonth ? colors.label : colors.secondaryLabel);
    TabularDigits::draw(painter, badge, Qt::AlignCenter, m_cell.dayNumberText);

    const QFont caption2 = themeFont(this, TextStyle::caption2);
    const double captionHeight = QFontMetricsF(caption2).height();
    if (m_cell.isToday) {
        painter.setFont(caption2);
        painter.setPen(colors.secondaryLabel);
        // The word gets what is left between the badge and the right padding, and is elided to
        // that width in a narrow column.
        const QRectF today(badge.right() + headerSpacing, badge.top(), content.right() - badge.right() - headerSpacing,
                           badge.height());
        painter.drawText(today, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QFontMetricsF(caption2).elidedText(localizedText(QStringLiteral("common.today")),
                                                            Qt::ElideRight, today.width()));
    }
    if (m_cell.showsTimeOffMark()) {
        // A square as high as the caption font, flush with the right padding and centred on the
        // badge's row.
        const QRectF mark(content.right() - captionHeight, badge.center().y() - captionHeight / 2, captionHeight,
                          captionHeight);
        SymbolIconPainter::paint(painter, mark, QStringLiteral("beach.umbrella"), colors.secondaryLabel);
    }

    if (!m_cell.showsHours())
        return;
    const QColor statusColor = color(m_cell.status, theme, scheme);
    const QFont hoursFont = themeFont(this, TextStyle::caption, FontWeight::bold, true);
    const double lineHeight = QFontMetricsF(hoursFont).height();
    const QRectF hours(content.left(), content.bottom() - lineHeight, content.width(), lineHeight);
    painter.setFont(hoursFont);
    painter.setPen(statusColor);
    TabularDigits::draw(painter, hours, Qt::AlignLeft | Qt::AlignVCenter, m_cell.hoursText);
    // The pen keeps the status colour of the hours. The intersection ends the text at the padding,
    // since drawText() clips to its rectangle.
    if (const QRectF overflow = overflowRect(); !overflow.isEmpty()) {
        painter.setFont(caption2);
        painter.drawText(overflow.intersected(content), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         *m_cell.overflowText);
    }
    // A row just above the compact threshold can be too low for the regular blocks: they shrink to the compact
    // ones first, and only a row too low even for those leaves them out rather than drawing over the day number.
    for (const bool compactBlocks : {m_compact, true}) {
        // A compact cell tries the same blocks twice, which changes nothing; a regular one tries
        // 7-high rows, then 5-high ones.
        const MonthHourBlocks blocks(m_cell.total, m_cell.scale, compactBlocks, m_cell.status);
        // Worked for three rows in a regular cell, whose badge ends at 12 + 26 = 38: regular
        // blocks are 27 high with a gap of 7, so the hours must start at 72 or lower down; compact
        // ones are 19 high with a gap of 3, so 60 is enough.
        const double blocksTop = hours.top() - (compactBlocks ? 3 : 7) - blocks.height();
        if (blocksTop >= badge.bottom()) {
            blocks.paint(painter, QRectF(content.left(), blocksTop, content.width(), blocks.height()), theme, scheme);
            return;
        }
    }
}
