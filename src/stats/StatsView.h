#pragma once

#include "EntriesOnDays.h"
#include "WeekChart.h"
#include "calendar/Week.h"
#include "core/WeekData.h"
#include "theme/EmptyStateContent.h"

#include <QHash>
#include <QObject>
#include <optional>

class AppModel;

// The statistics window without its widgets: the week it shows (the main window's until the user
// steps in this window), what the sidebar selected, and every figure of the sidebar, the week
// overview and the day page, computed once per change from the week cache, never from the store.
// While on screen it keeps the shown week retained in the cache: retained when it appears and
// again on each `dataVersion`, the old week released before the new one is retained on a step,
// released when it disappears or is destroyed. Model changes of one event-loop turn give one
// `changed`. Main thread only.
class StatsView : public QObject
{
    Q_OBJECT

public:
    // The week overview (no day) or one day of the shown week (a start of day).
    struct Selection {
        std::optional<QDateTime> day;

        static Selection week() { return {}; }
        static Selection ofDay(const QDateTime &day) { return {day}; }
        bool isWeek() const { return !day.has_value(); }
        bool operator==(const Selection &) const = default;
    };

    struct SidebarRow {
        // None for the week overview row.
        std::optional<QDateTime> day;
        QString title;
        // Hours, a day off's short amount, or nothing while the week cannot be read.
        QString detail;
        QString symbol;
        bool selected = false;
    };

    struct DayPage {
        QDateTime date;
        double trackedSeconds = 0;
        // By start, entries without one last; a timer running since an earlier day among them.
        EntriesOnDays entries;
        std::vector<std::shared_ptr<StoredBreak>> breaks;
        bool hasDayOff = false;
        QString title;
        // The day-off capsule's text and help; empty without a day off.
        QString dayOffText;
        QString dayOffHelp;
        QString trackedText;
        // Neither entries nor breaks: what shows in place of the timeline and the donut.
        std::optional<EmptyStateContent> empty;
        double donutTimeOffSeconds = 0;
    };

    static constexpr double hourHeight = 56;
    static constexpr double timelineGutter = 60;

    explicit StatsView(AppModel &model, QObject *parent = nullptr);
    ~StatsView() override;

    AppModel &model() const { return m_model; }
    const Selection &selection() const { return m_selection; }
    const std::optional<Week> &week() const { return m_week; }
    Week shownWeek() const;

    void select(const Selection &selection);
    // Steps the shown week by n weeks (no bounds) and selects the week overview.
    void shiftWeek(int n);
    // The current week with today's page.
    void jumpToToday();

    // The content's hooks: on show and on hide (a store swap hides the old content first).
    void appeared();
    void disappeared();
    bool isOnScreen() const { return m_onScreen; }

    // ---- Figures of the last change ----
    const QList<QDateTime> &shownDays() const;
    const WeekData &weekData() const;
    const QHash<QDateTime, double> &trackedByDay() const;
    double weekTrackedSeconds() const;
    std::optional<double> dailyGoalHours() const;
    // The shown week's fetch failed: no figures, this text in their place.
    std::optional<QString> errorText() const;

    QString weekOfText() const;
    const QList<SidebarRow> &sidebarRows() const;
    // The day whose page the detail shows; none shows the week overview (also for a selected day
    // that is not visible in the shown week).
    std::optional<QDateTime> detailDay() const;

    QString weekTrackedText() const;
    // With a goal: the weekly goal less the time off of the visible days.
    std::optional<QString> weekGoalText() const;
    const WeekChart &chart() const;
    // The donut's input on the overview: the visible days' entries, Monday first.
    EntriesOnDays weekEntries() const;
    double weekTimeOffSeconds() const;
    // Only while `detailDay` is set.
    const std::optional<DayPage> &dayPage() const;

signals:
    void changed();

private:
    void markChanged();
    void followShownWeek();
    void ensureFresh() const;
    void rebuild() const;
    DayPage makeDayPage(const QDateTime &date) const;
    void addRunningFiledElsewhere(EntriesOnDays &entries) const;
    QList<SidebarRow> makeSidebarRows() const;

    AppModel &m_model;
    Selection m_selection;
    std::optional<Week> m_week;
    Week m_lastShownWeek;
    bool m_onScreen = false;
    bool m_flushQueued = false;

    // Computed together, on the first read after a change.
    struct Figures;
    mutable std::unique_ptr<Figures> m_figures;
};
