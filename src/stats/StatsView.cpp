/*
 * Holds the window's week and selection and derives its figures lazily. A model, preference or
 * selection change runs markChanged, which drops the cached Figures at once and queues a `changed`
 * signal; the next getter that needs them goes through ensureFresh, and rebuild computes them in
 * one go. Separately, appeared, disappeared and followShownWeek keep the week retained in the
 * cache in step with m_lastShownWeek, so code that sets m_week has to call followShownWeek as well
 * as markChanged.
 */
#include "StatsView.h"

#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "model/StoredEntry.h"
#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"
#include "time/AppClock.h"
#include "time/DateFormatter.h"
#include "time/LocalCalendar.h"
#include "time/TimeTexts.h"

#include <algorithm>

// One snapshot of the derived values, dropped as a whole. References that the getters return into
// it are invalid after the next change.
struct StatsView::Figures {
    explicit Figures(const Week &week) : weekData(week) {}

    QList<QDateTime> shownDays; // the visible days and the hidden ones that hold time
    WeekData weekData;
    QHash<QDateTime, double> trackedByDay;
    double weekTracked = 0;
    std::optional<double> dailyGoalHours;
    bool unreadable = false;
    WeekChart chart;
    QList<SidebarRow> rows;
    // Taken from shownDays, so it is a start of day and works as a key into trackedByDay.
    std::optional<QDateTime> detailDay;
    std::optional<DayPage> dayPage;
};

namespace {

QString hoursText(double seconds)
{
    return formatHours(std::max(seconds, 0.0) / 3600);
}

bool sameDay(const QDateTime &a, const QDateTime &b)
{
    return LocalCalendar::localDate(a) == LocalCalendar::localDate(b);
}

} // namespace

StatsView::StatsView(AppModel &model, QObject *parent)
    : QObject(parent), m_model(model), m_lastShownWeek(Week(model.selectedDate()))
{
    // Until this window steps on its own, its week follows the model's date, so the retained week
    // may have to move too.
    connect(&m_model, &AppModel::selectedDateChanged, this, [this] {
        followShownWeek();
        markChanged();
    });
    connect(&m_model, &AppModel::dataVersionChanged, this, [this] {
        // Off screen, disappeared returns early, so a retain made here would have no release to
        // match it.
        if (m_onScreen)
            m_model.caches().retainWeek(shownWeek());
        markChanged();
    });
    connect(&m_model, &AppModel::nowChanged, this, &StatsView::markChanged);
    connect(&m_model.caches(), &StoreCaches::weeksChanged, this, &StatsView::markChanged);
    Preferences &prefs = m_model.prefs();
    for (auto signal : {&Preferences::goalModeChanged, &Preferences::weeklyGoalHoursChanged,
                        &Preferences::workDaysPerWeekChanged, &Preferences::hiddenWeekdaysChanged})
        connect(&prefs, signal, this, &StatsView::markChanged);
}

StatsView::~StatsView()
{
    disappeared();
}

// m_week stays empty until shiftWeek or jumpToToday sets it; from then on the model's date no
// longer moves this view.
Week StatsView::shownWeek() const
{
    return m_week.value_or(Week(m_model.selectedDate()));
}

void StatsView::select(const Selection &selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    markChanged();
}

void StatsView::shiftWeek(int n)
{
    m_week = shownWeek().adding(n);
    m_selection = Selection::week();
    followShownWeek();
    markChanged();
}

void StatsView::jumpToToday()
{
    // One reading of the clock serves both the week and the day, so they agree even around
    // midnight.
    const QDateTime now = AppClock::now();
    m_week = Week(now);
    m_selection = Selection::ofDay(LocalCalendar::startOfDay(now));
    followShownWeek();
    markChanged();
}

void StatsView::appeared()
{
    // A repeated call returns here and adds no further retain.
    if (m_onScreen)
        return;
    m_onScreen = true;
    m_lastShownWeek = shownWeek();
    m_model.caches().retainWeek(m_lastShownWeek);
}

void StatsView::disappeared()
{
    if (!m_onScreen)
        return;
    m_onScreen = false;
    // Releases the week that was recorded, not shownWeek(), which may already have moved on with
    // the model's date.
    m_model.caches().releaseWeeks(m_lastShownWeek);
}

void StatsView::followShownWeek()
{
    const Week shown = shownWeek();
    if (shown == m_lastShownWeek)
        return;
    const Week old = m_lastShownWeek;
    // Recorded even off screen, where the cache calls below are skipped.
    m_lastShownWeek = shown;
    if (!m_onScreen)
        return;
    StoreCaches &caches = m_model.caches();
    caches.releaseWeeks(old);
    caches.retainWeek(shown);
}

// The figures go immediately, so a read before the signal already gets new values. m_flushQueued
// folds later calls into the pending signal: three changes in one turn reset three times but emit
// once.
void StatsView::markChanged()
{
    m_figures.reset();
    if (m_flushQueued)
        return;
    m_flushQueued = true;
    // With `this` as the context object, Qt drops the queued call if the view is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before emitting, so a change made by a listener queues another signal
            // instead of being lost.
            m_flushQueued = false;
            emit changed();
        },
        Qt::QueuedConnection);
}

void StatsView::ensureFresh() const
{
    if (!m_figures)
        rebuild();
}

void StatsView::rebuild() const
{
    const Week week = shownWeek();
    // Stored before it is filled, because makeSidebarRows and makeDayPage read through m_figures;
    // they run last, once the fields they use are set.
    m_figures = std::make_unique<Figures>(week);
    Figures &f = *m_figures;
    f.shownDays = m_model.shownDays(week);
    // Normalized so that each day can be looked up as a key in trackedByDay.
    for (QDateTime &day : f.shownDays)
        day = LocalCalendar::startOfDay(day);
    f.unreadable = m_model.caches().isWeekUnreadable(week);
    f.weekData = m_model.weekData(week);
    f.trackedByDay = m_model.trackedSecondsByDay(week);
    for (const QDateTime &day : std::as_const(f.shownDays))
        f.weekTracked += f.trackedByDay.value(day, 0);
    if (m_model.prefs().goalMode() != GoalMode::none)
        f.dailyGoalHours = m_model.prefs().dailyGoalHours();
    f.chart = WeekChart::make(m_model, f.shownDays, f.trackedByDay, f.dailyGoalHours);
    // Matched by local date, not by instant. A selected day that is not shown leaves detailDay
    // empty but m_selection untouched, so its page returns if the day is shown again.
    if (m_selection.day) {
        const auto found = std::find_if(f.shownDays.cbegin(), f.shownDays.cend(),
                                        [&](const QDateTime &day) { return sameDay(day, *m_selection.day); });
        if (found != f.shownDays.cend())
            f.detailDay = *found;
    }
    f.rows = makeSidebarRows();
    if (f.detailDay)
        f.dayPage = makeDayPage(*f.detailDay);
}

QList<StatsView::SidebarRow> StatsView::makeSidebarRows() const
{
    const Figures &f = *m_figures;
    QList<SidebarRow> rows;
    rows.append(SidebarRow{std::nullopt, localizedText(QStringLiteral("stats.week_overview")),
                 f.unreadable ? QString() : hoursText(f.weekTracked), QStringLiteral("chart.bar.fill"),
                 m_selection.isWeek()});
    const QDateTime now = AppClock::now();
    for (const QDateTime &day : f.shownDays) {
        SidebarRow row;
        row.day = day;
        row.title = weekdayShortFormatter().format(day) + QLatin1Char(' ') + dayNumberFormatter().format(day);
        const bool hasDayOff = m_model.weekData(Week(day)).hasDayOff(day);
        const double tracked = f.trackedByDay.value(day, 0);
        // The day off's amount appears only while nothing was tracked; otherwise the hours take
        // its place and just the umbrella remains, even for today.
        if (hasDayOff && tracked == 0) {
            row.detail = m_model.dayOffAmountShort(day);
            row.symbol = QStringLiteral("beach.umbrella");
        } else {
            row.detail = hoursText(tracked);
            row.symbol = hasDayOff          ? QStringLiteral("beach.umbrella")
                         : sameDay(day, now) ? QStringLiteral("sun.max.fill")
                                             : QStringLiteral("calendar");
        }
        // Blanked so that a zero from a failed fetch does not pass for a real figure.
        if (f.unreadable)
            row.detail.clear();
        row.selected = m_selection.day && sameDay(*m_selection.day, day);
        rows.append(row);
    }
    return rows;
}

StatsView::DayPage StatsView::makeDayPage(const QDateTime &date) const
{
    const Figures &f = *m_figures;
    DayPage page;
    page.date = date;
    page.trackedSeconds = f.trackedByDay.value(date, 0);
    page.entries = EntriesOnDays({LocalCalendar::localDate(date)}, f.weekData.entriesOn(date));
    // Must come before the sort, so that an added running entry takes its place by start.
    addRunningFiledElsewhere(page.entries);
    std::stable_sort(page.entries.begin(), page.entries.end(), [](const auto &a, const auto &b) {
        // Entries without a start count as the far future.
        const auto startA = a->startedAt();
        const auto startB = b->startedAt();
        return startA && (!startB || *startA < *startB);
    });
    page.breaks = f.weekData.breaksOn(date);
    page.hasDayOff = m_model.weekData(Week(date)).hasDayOff(date);
    page.title = dayTitleFormatter().format(date);
    page.trackedText = localizedText(QStringLiteral("week.tracked"), {hoursText(page.trackedSeconds)});
    if (page.hasDayOff) {
        page.dayOffText = m_model.dayOffAmountShort(date);
        page.dayOffHelp = m_model.dayOffAmountDescription(date);
        // Stays 0 without a day off, and ProjectDonut then adds no time-off slice.
        page.donutTimeOffSeconds = m_model.dayOffSeconds({date});
    }
    if (page.entries.empty() && page.breaks.empty()) {
        EmptyStateContent empty;
        if (page.hasDayOff) {
            empty.title = m_model.dayOffTitle(date);
            empty.symbol = QStringLiteral("beach.umbrella");
            empty.message = page.dayOffHelp;
        } else {
            empty.title = localizedText(QStringLiteral("stats.nothing_tracked"));
            empty.symbol = QStringLiteral("calendar.day.timeline.left");
        }
        page.empty = empty;
    }
    return page;
}

const QList<QDateTime> &StatsView::shownDays() const
{
    ensureFresh();
    return m_figures->shownDays;
}

const WeekData &StatsView::weekData() const
{
    ensureFresh();
    return m_figures->weekData;
}

const QHash<QDateTime, double> &StatsView::trackedByDay() const
{
    ensureFresh();
    return m_figures->trackedByDay;
}

double StatsView::weekTrackedSeconds() const
{
    ensureFresh();
    return m_figures->weekTracked;
}

std::optional<double> StatsView::dailyGoalHours() const
{
    ensureFresh();
    return m_figures->dailyGoalHours;
}

std::optional<QString> StatsView::errorText() const
{
    ensureFresh();
    if (!m_figures->unreadable)
        return std::nullopt;
    return localizedText(QStringLiteral("stats.error.week_unreadable"));
}

QString StatsView::weekOfText() const
{
    return localizedText(QStringLiteral("stats.week_of"), {dayMonthFormatter().format(shownWeek().monday)});
}

const QList<StatsView::SidebarRow> &StatsView::sidebarRows() const
{
    ensureFresh();
    return m_figures->rows;
}

std::optional<QDateTime> StatsView::detailDay() const
{
    ensureFresh();
    return m_figures->detailDay;
}

QString StatsView::weekTrackedText() const
{
    return localizedText(QStringLiteral("week.tracked"), {hoursText(weekTrackedSeconds())});
}

std::optional<QString> StatsView::weekGoalText() const
{
    if (!dailyGoalHours())
        return std::nullopt;
    // A weekly goal of 40 hours with 8 hours off gives 32; if the time off exceeds the goal,
    // hoursText shows 0.
    const double goal =
        m_model.prefs().weeklyGoalHours() * 3600 - m_model.dayOffSeconds(m_model.visibleDays(shownWeek()));
    return localizedText(QStringLiteral("stats.goal"), {hoursText(goal)});
}

const WeekChart &StatsView::chart() const
{
    ensureFresh();
    return m_figures->chart;
}

EntriesOnDays StatsView::weekEntries() const
{
    QList<QDate> days;
    for (const QDateTime &day : shownDays())
        days.append(LocalCalendar::localDate(day));
    // The days have to be set before addRunningFiledElsewhere runs, because its secondsOf test
    // sums over them and would find 0 without them.
    EntriesOnDays entries(days);
    for (const QDateTime &day : shownDays()) {
        auto ofDay = weekData().entriesOn(day);
        entries.insert(entries.end(), ofDay.begin(), ofDay.end());
    }
    addRunningFiledElsewhere(entries);
    return entries;
}

void StatsView::addRunningFiledElsewhere(EntriesOnDays &entries) const
{
    // Filed under the day it started (or an earlier one while a question about it waits), a running
    // timer also counts on the later days it ran, and is listed there.
    for (const auto &running : m_model.caches().runningEntries()) {
        // The id check keeps an entry already listed from being counted twice. The seconds check
        // keeps out timers with no time on these days: one running from Monday 23:00 until now,
        // Tuesday 01:00, joins Tuesday's list with one hour.
        if (std::none_of(entries.cbegin(), entries.cend(),
                         [&](const auto &entry) { return entry->id() == running->id(); })
            && entries.secondsOf(*running, m_model.now()) > 0)
            entries.push_back(running);
    }
}

double StatsView::weekTimeOffSeconds() const
{
    return m_model.dayOffSeconds(m_model.visibleDays(shownWeek()));
}

const std::optional<StatsView::DayPage> &StatsView::dayPage() const
{
    ensureFresh();
    return m_figures->dayPage;
}
