/*
 * Switches one column between an error, a day and the week. All widgets are created once and stay
 * in the layout; refresh reads the current state from StatsView, picks one of the three show
 * methods, and each of those fills its widgets and ends in showParts, which sets what is visible.
 * Nothing here listens for changes, so refresh has to be called after StatsView has changed.
 */
#include "StatsDetailView.h"

#include "CalendarDayView.h"
#include "DayOffCapsule.h"
#include "ProjectDonutView.h"
#include "WeekOverviewChart.h"
#include "core/AppModel.h"
#include "platform/LocalizedText.h"
#include "stats/StatsView.h"
#include "ui/theme/SeparatorLine.h"
#include "ui/theme/ThemedEmptyState.h"
#include "ui/theme/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int pagePadding = 20;
constexpr int pageSpacing = 20;
constexpr int headerSpacing = 8;
constexpr int emptyStateHeight = 320;

ThemedLabel *plainLabel(TextStyle style, TextLevel level, QWidget *parent)
{
    auto *label = new ThemedLabel(style, level, parent);
    // Names typed by the user never turn into markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

StatsDetailView::StatsDetailView(StatsView &stats, QWidget *parent)
    : QWidget(parent),
      m_stats(stats),
      m_title(plainLabel(TextStyle::title3, TextLevel::primary, this)),
      m_dayOff(new DayOffCapsule(this)),
      m_tracked(plainLabel(TextStyle::callout, TextLevel::secondary, this)),
      m_goal(plainLabel(TextStyle::callout, TextLevel::secondary, this)),
      m_chart(new WeekOverviewChart(this)),
      m_timeline(new CalendarDayView(this)),
      m_divider(new SeparatorLine(this)),
      m_donut(new ProjectDonutView(this)),
      m_empty(new ThemedEmptyState({}, this))
{
    setObjectName(QStringLiteral("stats.detail"));
    m_title->setWeight(FontWeight::bold);
    m_title->setObjectName(QStringLiteral("stats.detail.title"));
    m_tracked->setObjectName(QStringLiteral("stats.detail.tracked"));
    m_goal->setObjectName(QStringLiteral("stats.detail.goal"));
    m_empty->setMinimumHeight(emptyStateHeight);

    auto *header = new QHBoxLayout;
    header->setSpacing(headerSpacing);
    header->addWidget(m_title, 0, Qt::AlignBaseline);
    header->addWidget(m_dayOff, 0, Qt::AlignVCenter);
    // The stretch keeps title and capsule at the left and pushes the tracked time and goal to the
    // right edge.
    header->addStretch(1);
    header->addWidget(m_tracked, 0, Qt::AlignBaseline);
    header->addWidget(m_goal, 0, Qt::AlignBaseline);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding);
    layout->setSpacing(pageSpacing);
    layout->addLayout(header);
    layout->addWidget(m_empty);
    layout->addWidget(m_chart);
    layout->addWidget(m_timeline);
    layout->addWidget(m_divider);
    layout->addWidget(m_donut);
    // Takes up the spare height, so the parts stay at the top whichever of them are hidden.
    layout->addStretch(1);
    // Last, because it fills and hides widgets that must already exist and be in the layout.
    refresh();
}

void StatsDetailView::setReduceMotion(bool reduce)
{
    m_timeline->setReduceMotion(reduce);
}

void StatsDetailView::refresh()
{
    const auto &page = m_stats.dayPage();
    // The title is set before the error check, so an error still appears under the heading of the
    // page that was asked for.
    m_title->setText(page ? page->title : localizedText(QStringLiteral("stats.week_overview")));
    m_dayOff->setVisible(page && page->hasDayOff);
    if (page)
        m_dayOff->setTexts(page->dayOffText, page->dayOffHelp);
    // An error comes before the page: with both present, the day's figures are not shown.
    if (const auto error = m_stats.errorText())
        showError(*error);
    else if (page)
        showDay(*page);
    else
        showOverview();
}

void StatsDetailView::showParts(bool chart, bool timeline, bool donut, const std::optional<EmptyStateContent> &empty)
{
    m_chart->setVisible(chart);
    m_timeline->setVisible(timeline);
    // The divider separates the donut from what is above it, so it shares the donut's flag.
    m_divider->setVisible(donut);
    m_donut->setVisible(donut);
    // Without content the old text stays in the hidden widget and is replaced before it is shown
    // again.
    if (empty)
        m_empty->setContent(*empty);
    m_empty->setVisible(empty.has_value());
}

void StatsDetailView::showError(const QString &error)
{
    // No figures at all: an unreadable week must not read as an empty one.
    m_tracked->setText(error);
    m_goal->hide();
    EmptyStateContent content;
    content.title = error;
    content.symbol = QStringLiteral("exclamationmark.triangle");
    showParts(false, false, false, content);
}

void StatsDetailView::showOverview()
{
    m_tracked->setText(m_stats.weekTrackedText());
    const auto goal = m_stats.weekGoalText();
    // A week without a goal clears the label as well as hiding it, so goal() does not return the
    // text of an earlier week.
    m_goal->setText(goal.value_or(QString()));
    m_goal->setVisible(goal.has_value());
    // Chart and donut get their data before showParts reveals them, so they do not appear with the
    // previous week's figures.
    m_chart->setChart(m_stats.chart());
    m_donut->setDonut(ProjectDonut(m_stats.weekEntries(), m_stats.model().now(), m_stats.weekTimeOffSeconds(),
                                   textLevelColor(this, TextLevel::secondary)));
    showParts(true, false, true, std::nullopt);
}

void StatsDetailView::showDay(const StatsView::DayPage &page)
{
    m_tracked->setText(page.trackedText);
    // The goal belongs to the week; a day hides it and showOverview brings it back.
    m_goal->hide();
    // Returns before the timeline and donut are filled: they keep their earlier data but are
    // hidden, and the next day with entries replaces it.
    if (page.empty)
        return showParts(false, false, false, page.empty);
    // Read once, so timeline and donut measure the same moment; two calls could fall on either
    // side of a second and disagree.
    const QDateTime now = m_stats.model().now();
    m_timeline->setDay(CalendarDay(page.entries, page.breaks, now, StatsView::hourHeight, StatsView::timelineGutter));
    m_donut->setDonut(
        ProjectDonut(page.entries, now, page.donutTimeOffSeconds, textLevelColor(this, TextLevel::secondary)));
    showParts(false, true, true, std::nullopt);
}
