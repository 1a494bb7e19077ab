#pragma once

#include "stats/StatsView.h"

#include <QWidget>

class CalendarDayView;
class DayOffCapsule;
class ProjectDonutView;
class ThemedEmptyState;
class ThemedLabel;
class WeekOverviewChart;

// The detail column's page: the week overview (header, chart, donut), a day's page (header with
// its day-off capsule, timeline and donut, or its empty state), or the reason the week could not
// be read. Shows what StatsView computed; keeps nothing of its own.
class StatsDetailView : public QWidget
{
    Q_OBJECT

public:
    explicit StatsDetailView(StatsView &stats, QWidget *parent = nullptr);

    void refresh();
    void setReduceMotion(bool reduce);

    ThemedLabel *title() const { return m_title; }
    ThemedLabel *tracked() const { return m_tracked; }
    ThemedLabel *goal() const { return m_goal; }
    DayOffCapsule *dayOff() const { return m_dayOff; }
    WeekOverviewChart *chart() const { return m_chart; }
    CalendarDayView *timeline() const { return m_timeline; }
    ProjectDonutView *donut() const { return m_donut; }
    ThemedEmptyState *emptyState() const { return m_empty; }

private:
    void showError(const QString &error);
    void showOverview();
    void showDay(const StatsView::DayPage &page);
    void showParts(bool chart, bool timeline, bool donut, const std::optional<EmptyStateContent> &empty);

    StatsView &m_stats;
    ThemedLabel *m_title;
    DayOffCapsule *m_dayOff;
    ThemedLabel *m_tracked;
    ThemedLabel *m_goal;
    WeekOverviewChart *m_chart;
    CalendarDayView *m_timeline;
    QWidget *m_divider;
    ProjectDonutView *m_donut;
    ThemedEmptyState *m_empty;
};
