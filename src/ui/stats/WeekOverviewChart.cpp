/*
 * Paints a week of bars from the stored WeekChart and answers tooltips for days off. All positions
 * are worked out afresh from the widget's size and the chart through the rect methods, so nothing
 * has to be updated on a resize, and painting and hit testing use the same bands. The rect methods
 * that read a day need an index within the chart's days. Vertical positions go through yFor, which
 * needs a maxHours above zero.
 */
#include "WeekOverviewChart.h"

#include "platform/LocalizedText.h"
#include "theme/SemanticColors.h"
#include "time/TimeTexts.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/TabularDigits.h"
#include "ui/theme/ThemeRoot.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

constexpr double axisLabelWidth = 40;
constexpr double weekdayLabelHeight = 20;
// Room above the plot for the tallest goal label.
constexpr double topInset = 16;
// A bar takes half of its day's column but never more than the largest width: a column of 60 gives
// 30, one of 88 gives 36 instead of 44.
constexpr double barWidthRatio = 0.5;
constexpr double largestBarWidth = 36;
constexpr double goalLabelWidth = 60;
constexpr double goalLabelHeight = 14;

} // namespace

WeekOverviewChart::WeekOverviewChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("stats.weekChart"));
    setFixedHeight(int(WeekChart::height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(localizedText(QStringLiteral("stats.week_overview")));
}

void WeekOverviewChart::setChart(const WeekChart &chart)
{
    m_chart = chart;
    AccessibleTexts::setDescription(this, m_chart.accessibleDescription());
    update();
}

QSize WeekOverviewChart::sizeHint() const
{
    return {480, int(WeekChart::height)};
}

QRectF WeekOverviewChart::plotRect() const
{
    // Leaves a strip on the left for the hour labels, one on top for goal labels and one below for
    // the weekdays. A widget of 480 × 200 has a plot 440 wide and 200 - 16 - 20 = 164 high, from y
    // 16 to 180.
    return QRectF(axisLabelWidth, topInset, width() - axisLabelWidth, height() - topInset - weekdayLabelHeight);
}

double WeekOverviewChart::categoryWidth() const
{
    // An empty chart gives 0 rather than a division by zero.
    return m_chart.days.isEmpty() ? 0 : plotRect().width() / m_chart.days.size();
}

double WeekOverviewChart::yFor(double hours) const
{
    const QRectF plot = plotRect();
    // Hours are measured up from the plot's bottom, as y grows downwards: with a plot from 16 to
    // 180 and a maximum of 8, 4 hours lie at 180 - 82 = 98. Negative hours count as 0 and stay on
    // the base line.
    return plot.bottom() - plot.height() * std::max(hours, 0.0) / m_chart.maxHours;
}

QRectF WeekOverviewChart::bandRect(int index) const
{
    const QRectF plot = plotRect();
    const double width = categoryWidth();
    // Leaves a tenth of the column free on each side, so the bands of neighbouring days off don't
    // touch.
    return QRectF(plot.left() + index * width + width * 0.1, plot.top(), width * 0.8, plot.height());
}

QRectF WeekOverviewChart::barRect(int index) const
{
    const double width = categoryWidth();
    const double barWidth = std::min(width * barWidthRatio, largestBarWidth);
    // The middle of the day's column: with columns of 88, index 1 is centred at 40 + 1.5 × 88 =
    // 172.
    const double centre = plotRect().left() + (index + 0.5) * width;
    const double top = yFor(m_chart.days[index].hours);
    return QRectF(centre - barWidth / 2, top, barWidth, plotRect().bottom() - top);
}

QRectF WeekOverviewChart::goalTickRect(int index) const
{
    const auto &goal = m_chart.days[index].goalSeconds;
    if (!goal)
        return {};
    const double centre = plotRect().left() + (index + 0.5) * categoryWidth();
    // Whole pixels, so the 1-pixel line is crisp.
    const double y = std::floor(yFor(*goal / 3600));
    // Holds the tick at least one pixel above the plot's bottom. A goal of 0 hours would otherwise
    // start at the bottom edge, 180, and lie outside the plot; it is drawn at 179.
    return QRectF(std::round(centre - WeekChart::goalTickWidth / 2), std::min(y, plotRect().bottom() - 1),
                  WeekChart::goalTickWidth, WeekChart::goalTickHeight);
}

QRectF WeekOverviewChart::goalLabelRect(int index) const
{
    const QRectF tick = goalTickRect(index);
    // A null rect means there is no goal. A goal of zero still has a tick with a size, so it keeps
    // its label.
    if (tick.isNull())
        return {};
    return {tick.center().x() - goalLabelWidth / 2, tick.top() - WeekChart::goalLabelGap - goalLabelHeight,
            goalLabelWidth, goalLabelHeight};
}

QRectF WeekOverviewChart::umbrellaRect(int index) const
{
    const QRectF band = bandRect(index);
    QRectF umbrella(band.center().x() - WeekChart::umbrellaSize / 2,
                    band.bottom() - WeekChart::umbrellaInset - WeekChart::umbrellaSize, WeekChart::umbrellaSize,
                    WeekChart::umbrellaSize);
    const QRectF label = goalLabelRect(index);
    // Only a goal low in the plot puts its label in the umbrella's place; the umbrella then moves
    // up until its bottom is one gap above the label.
    if (!label.isNull() && label.intersects(umbrella))
        umbrella.moveBottom(label.top() - WeekChart::goalLabelGap);
    return umbrella;
}

void WeekOverviewChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme theme = themeOf(this);
    const SemanticColors &colors = SemanticColors::of(theme.scheme());
    const QRectF plot = plotRect();

    // Hour grid with its labels.
    painter.setFont(themeFont(this, TextStyle::caption2, std::nullopt, true));
    for (double hours : m_chart.gridHours) {
        // The half pixel centres the 1-pixel pen on a row of pixels; on a whole coordinate,
        // antialiasing would spread the line over two rows.
        const double y = std::round(yFor(hours)) + 0.5;
        painter.setPen(QPen(withOpacity(colors.secondaryLabel, 0.3), 1));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(colors.secondaryLabel);
        // The box is 16 high and centred on the grid line, so the label stands level with it and
        // ends 6 pixels before the plot.
        TabularDigits::draw(painter, QRectF(0, y - 8, axisLabelWidth - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                            formatHours(hours));
    }

    const QFont weekdayFont = themeFont(this, TextStyle::caption);
    const QFont goalFont = themeFont(this, TextStyle::caption2, std::nullopt, true);
    // Within a day the order is the stacking: the band lies underneath, then the umbrella, the
    // bar, and the goal tick on top, where a bar taller than the goal can't cover it.
    for (int index = 0; index < m_chart.days.size(); ++index) {
        const WeekChart::Day &day = m_chart.days[index];
        if (day.hasDayOff) {
            const QRectF band = bandRect(index);
            painter.fillRect(band, withOpacity(colors.secondaryLabel, WeekChart::bandOpacity));
            SymbolIconPainter::paint(painter, umbrellaRect(index), QStringLiteral("beach.umbrella"),
                                     colors.secondaryLabel);
        }
        const QRectF bar = barRect(index);
        if (bar.height() > 0) {
            QPainterPath path;
            // The radius is at most half the bar's height, so a bar 4 high is rounded by no more
            // than 2.
            path.addRoundedRect(bar, std::min(WeekChart::barCornerRadius, bar.height() / 2),
                                std::min(WeekChart::barCornerRadius, bar.height() / 2));
            painter.fillPath(path, day.isToday ? theme.accent : withOpacity(theme.accent, WeekChart::fadedBarOpacity));
        }
        if (day.goalSeconds) {
            const QRectF tick = goalTickRect(index);
            painter.fillRect(tick, colors.secondaryLabel);
            painter.setFont(goalFont);
            painter.setPen(colors.secondaryLabel);
            TabularDigits::draw(painter, goalLabelRect(index), Qt::AlignHCenter | Qt::AlignBottom, day.goalText);
        }
        // Set again for each day, because the goal's label above changes the painter's font.
        painter.setFont(weekdayFont);
        painter.setPen(colors.secondaryLabel);
        painter.drawText(QRectF(plot.left() + index * categoryWidth(), plot.bottom() + 2, categoryWidth(),
                                weekdayLabelHeight - 2),
                         Qt::AlignHCenter | Qt::AlignTop, day.label);
    }
}

bool WeekOverviewChart::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        for (int index = 0; index < m_chart.days.size(); ++index) {
            // The whole height of the band answers, not just the umbrella.
            if (m_chart.days[index].hasDayOff && bandRect(index).contains(help->pos())) {
                QToolTip::showText(help->globalPos(), m_chart.days[index].dayOffDescription, this);
                return true;
            }
        }
        // Away from a day off, a tooltip still showing is removed, and the ignored event can go on
        // to the parent widget.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}
