/*
 * Paints the weekday names in equal columns over the header background. setTitles() stores the
 * names and asks for a repaint; the choice between long and short name is made while painting, so
 * it follows the current width and font.
 */
#include "MonthWeekdayHeader.h"

#include "text/ColorHelpers.h"
#include "ui/theme/ThemeRoot.h"
#include "week/CalendarHeaderColors.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <cmath>

namespace {

constexpr double separatorOpacity = 0.16;
// Room kept free on either side of a title.
constexpr double titleInset = 4;

} // namespace

MonthWeekdayHeader::MonthWeekdayHeader(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MonthWeekdayHeader::setTitles(const QList<MonthGrid::WeekdayTitle> &titles)
{
    m_titles = titles;
    update();
}

QFont MonthWeekdayHeader::titleFont() const
{
    return themeFont(this, TextStyle::caption2, FontWeight::semibold);
}

QString MonthWeekdayHeader::titleFitting(const MonthGrid::WeekdayTitle &title, double width) const
{
    const QFontMetricsF metrics(titleFont());
    // The inset counts on both sides: a column 100 wide takes a long name up to 92. The short name
    // is used without being measured.
    return metrics.horizontalAdvance(title.longTitle) <= width - 2 * titleInset ? title.longTitle : title.shortTitle;
}

void MonthWeekdayHeader::paintEvent(QPaintEvent *)
{
    const Theme theme = themeOf(this);
    const ColorScheme scheme = theme.scheme();
    const QColor foreground = headerForeground(theme, scheme);
    QPainter painter(this);
    painter.fillRect(rect(), theme.headerBackground(scheme));
    // Without titles only the background is drawn; going on would divide by zero in edge().
    if (m_titles.isEmpty())
        return;
    painter.setFont(titleFont());
    // Rounds as the day grid does, so with seven titles and the same width the lines meet the
    // cells' edges.
    const auto edge = [this](qsizetype i) {
        return double(std::lround(double(width()) * double(i) / double(m_titles.size())));
    };
    QLinearGradient fade(0, 0, 0, height());
    fade.setColorAt(0, Qt::transparent);
    fade.setColorAt(1, withOpacity(foreground, separatorOpacity));
    for (qsizetype i = 0; i < m_titles.size(); ++i) {
        const QRectF column(edge(i), 0, edge(i + 1) - edge(i), height());
        // Separators stand at the left edge of a column, so the first has none.
        if (i > 0)
            painter.fillRect(QRectF(column.left(), 0, 1, height()), fade);
        painter.setPen(foreground);
        painter.drawText(column, Qt::AlignCenter | Qt::TextSingleLine, titleFitting(m_titles[i], column.width()));
    }
}
