#include "StoreCaches.h"

#include "AppModel.h"
#include "DayFiling.h"
#include "model/StoreCoordinator.h"
#include "model/StoredBreak.h"
#include "model/StoredClient.h"
#include "model/StoredDayOff.h"
#include "model/StoredEntry.h"
#include "model/StoredFavorite.h"
#include "model/StoredProject.h"
#include "platform/store/StoreContext.h"
#include "platform/store/StoreError.h"
#include "prefs/Log.h"
#include "text/LocalizedStandardCompare.h"
#include "time/AppClock.h"
#include "time/DayKey.h"
#include "time/LocalCalendar.h"

#include <algorithm>

namespace {

// A fetch whose failure counts as no records.
template <typename T>
std::vector<std::shared_ptr<T>> fetchOrEmpty(StoreContext &context, const FetchDescriptor &descriptor)
{
    try {
        return context.fetch<T>(descriptor);
    } catch (const AppError &) {
        return {};
    }
}

template <typename T>
void sortByName(std::vector<std::shared_ptr<T>> &records)
{
    std::stable_sort(records.begin(), records.end(),
                     [](const auto &a, const auto &b) { return localizedStandardCompare(a->name(), b->name()) < 0; });
}

// Same records in the same order: the store keeps one object per record.
template <typename T>
bool assignIfChanged(std::vector<std::shared_ptr<T>> &field, std::vector<std::shared_ptr<T>> &&value)
{
    if (field == value)
        return false;
    field = std::move(value);
    return true;
}

// Of several timers running (a sync pull brought one), the one whose run began last: the clock carries
// each over midnight in a part starting there, or leaves one whole while its question waits, and the
// timer shown must not change with that.
std::shared_ptr<StoredEntry> timerStartedLast(StoreContext &context,
                                              const std::vector<std::shared_ptr<StoredEntry>> &running,
                                              const QDateTime &partsNamedSince)
{
    std::shared_ptr<StoredEntry> latest;
    std::optional<QDateTime> latestStart;
    for (const auto &timer : running) {
        const auto start = firstPartOfRun(context, timer, partsNamedSince)->startedAt();
        if (!latest || (start && (!latestStart || *start > *latestStart))) {
            latest = timer;
            latestStart = start;
        }
    }
    return latest;
}

} // namespace

StoreCaches::StoreCaches(AppModel &app) : m_app(app) {}

void StoreCaches::setRunningEntry(const std::shared_ptr<StoredEntry> &entry)
{
    setRunning(entry, entry ? std::vector{entry} : std::vector<std::shared_ptr<StoredEntry>>{});
}

void StoreCaches::setRunning(const std::shared_ptr<StoredEntry> &shown, std::vector<std::shared_ptr<StoredEntry>> all)
{
    m_runningEntries = std::move(all);
    if (shown == m_runningEntry)
        return;
    m_runningEntry = shown;
    emit runningEntryChanged();
}

void StoreCaches::reloadProjects()
{
    auto projects = fetchOrEmpty<StoredProject>(m_app.store().context(), FetchDescriptor(field("isActive").isTrue()));
    sortByName(projects);
    if (assignIfChanged(m_projects, std::move(projects)))
        emit projectsChanged();
}

void StoreCaches::reloadClients()
{
    auto clients = fetchOrEmpty<StoredClient>(m_app.store().context(), FetchDescriptor());
    sortByName(clients);
    if (assignIfChanged(m_clients, std::move(clients)))
        emit clientsChanged();
}

void StoreCaches::reloadFavorites()
{
    auto favorites =
        fetchOrEmpty<StoredFavorite>(m_app.store().context(), FetchDescriptor(Predicate(), {ascending("createdAt")}));
    if (assignIfChanged(m_favorites, std::move(favorites)))
        emit favoritesChanged();
}

void StoreCaches::loadRunning()
{
    try {
        // The newest running entry; sorted and limited so the store answers from its index of
        // running entries instead of walking every entry with a start. Only when a second one runs
        // are all read, to count each and tell which run began last.
        StoreContext &context = m_app.store().context();
        FetchDescriptor newestFirst(StoredEntry::runningPredicate(), {descending("startedAt")}, 2);
        auto running = context.fetch<StoredEntry>(newestFirst);
        if (running.size() >= 2) {
            newestFirst.limit.reset();
            running = context.fetch<StoredEntry>(newestFirst);
        }
        const auto shown = running.size() < 2 ? (running.empty() ? nullptr : running.front())
                                              : timerStartedLast(context, running, m_app.partsNamedSince());
        m_runningReadError.reset();
        setRunning(shown, std::move(running));
    } catch (const AppError &error) {
        // Logged once until it reads again. What was shown may be another store's or stopped since.
        if (!m_runningReadError)
            qCCritical(Log::store).noquote()
                << QStringLiteral("loadRunning fetch failed: %1").arg(error.logDescription());
        m_runningReadError = error.localizedDescription();
        setRunning(nullptr, {});
    }
}

void StoreCaches::reloadToday()
{
    auto today = fetchOrEmpty<StoredEntry>(m_app.store().context(),
                                           FetchDescriptor(field("spentDate") == dayKey(AppClock::now())));
    if (assignIfChanged(m_todayEntries, std::move(today)))
        emit todayEntriesChanged();
}

void StoreCaches::fetchWeekData(const Week &week)
{
    StoreContext &context = m_app.store().context();
    const QString startKey = dayKey(week.monday);
    const auto afterSunday = LocalCalendar::adding(week.sunday(), 0, 0, 1);
    const QString endKey = dayKey(afterSunday.value_or(week.sunday().addDays(1)));

    WeekData data(week);
    try {
        data.entries = context.fetch<StoredEntry>(
            FetchDescriptor(field("spentDate") >= startKey && field("spentDate") < endKey, {ascending("startedAt")}));
        data.breaks = context.fetch<StoredBreak>(
            FetchDescriptor(field("spentDate") >= startKey && field("spentDate") < endKey, {ascending("startedAt")}));
        data.daysOff = context.fetch<StoredDayOff>(
            FetchDescriptor(field("date") >= startKey && field("date") < endKey, {ascending("date")}));
    } catch (const AppError &error) {
        // Logged once until the week reads again; its old data would pass for current.
        if (!m_unreadableWeeks.contains(week))
            qCCritical(Log::store).noquote()
                << QStringLiteral("Week of %1 fetch failed: %2").arg(startKey, error.logDescription());
        m_unreadableWeeks.insert(week);
        m_weeks.remove(week);
        emit weeksChanged();
        return;
    }
    m_unreadableWeeks.remove(week);
    m_weeks.insert(week, std::move(data));
    emit weeksChanged();
}

Week StoreCaches::selectedWeek() const
{
    return Week(m_app.selectedDate());
}

void StoreCaches::reloadWeeks()
{
    const Week selected = selectedWeek();
    const Week current = m_app.currentWeek();
    const bool wasSignalling = signalsBlocked();
    // One notification for the whole reload.
    blockSignals(true);
    QSet<Week> kept = m_retainedWeeks;
    kept << selected << current;
    for (const Week &week : std::as_const(kept))
        fetchWeekData(week);
    blockSignals(wasSignalling);

    for (auto it = m_weeks.begin(); it != m_weeks.end();) {
        if (kept.contains(it.key()))
            ++it;
        else
            it = m_weeks.erase(it);
    }
    m_unreadableWeeks.intersect(kept);
    emit weeksChanged();
}

void StoreCaches::retainWeek(const Week &week)
{
    m_retainedWeeks.insert(week);
    emit retainedWeeksChanged();
    fetchWeekData(week);
}

void StoreCaches::releaseWeeks(const Week &week)
{
    m_retainedWeeks.remove(week);
    emit retainedWeeksChanged();
    if (week == selectedWeek() || week == m_app.currentWeek())
        return;
    m_unreadableWeeks.remove(week);
    if (m_weeks.remove(week) > 0)
        emit weeksChanged();
}
