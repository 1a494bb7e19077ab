// The selected day's title, the day rows, the goal figures and the figures of the summary card.
#include "AppModel.h"

#include "DayFiling.h"
#include "DayRowSweep.h"
#include "EntryDaySeconds.h"
#include "GoalStatusColors.h"
#include "StoreCaches.h"
#include "TodayListedEntries.h"
#include "calendar/GoalMath.h"
#include "model/StoreCoordinator.h"
#include "model/StoredBreak.h"
#include "model/StoredEntry.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "prefs/Preferences.h"
#include "time/AppClock.h"
#include "time/DateFormatter.h"
#include "time/DayKey.h"
#include "time/LocalCalendar.h"

#include <algorithm>

namespace {

// Compares local dates, not elapsed time: 23:59 and 00:01 two minutes later are different days.
bool sameDay(const QDateTime &a, const QDateTime &b)
{
    return LocalCalendar::localDate(a) == LocalCalendar::localDate(b);
}

QDateTime startOfToday()
{
    return LocalCalendar::startOfDay(AppClock::now());
}

// The recorded duration from which a day counts as having a long entry: ten hours.
constexpr qint64 longEntrySeconds = 36000;

} // namespace

bool AppModel::isSelectedWeekCurrent() const
{
    return Week(m_selectedDate) == currentWeek();
}

// Compares the Mondays, so the current week is not past even when the selected day is.
bool AppModel::isSelectedWeekInPast() const
{
    return Week(m_selectedDate).monday < currentWeek().monday;
}

bool AppModel::isSelectedDateToday() const
{
    return sameDay(m_selectedDate, AppClock::now());
}

// Names today and its two neighbours, and formats any other date. If the calendar yields no
// neighbouring day, that test is skipped and the formatted date is used.
QString AppModel::selectedDayTitle() const
{
    const QDateTime today = startOfToday();
    if (sameDay(m_selectedDate, today))
        return localizedText(QStringLiteral("common.today"));
    if (const auto yesterday = LocalCalendar::adding(today, 0, 0, -1); yesterday && sameDay(m_selectedDate, *yesterday))
        return localizedText(QStringLiteral("date.yesterday"));
    if (const auto tomorrow = LocalCalendar::adding(today, 0, 0, 1); tomorrow && sameDay(m_selectedDate, *tomorrow))
        return localizedText(QStringLiteral("date.tomorrow"));
    return dayTitleFormatter().format(m_selectedDate);
}

// Counts whole days from `lower` up to but not including the day of `upper`: from 1 March 15:00 to
// 3 March covers all of 1 and 2 March. A failed fetch gives 0 without a message.
double AppModel::trackedSecondsInRange(const QDateTime &lower, const QDateTime &upper) const
{
    std::vector<std::shared_ptr<StoredEntry>> entries;
    try {
        // The range is compared on day keys, so it relies on keys sorting in the order of their
        // dates.
        entries = context().fetch<StoredEntry>(
            FetchDescriptor(field("spentDate") >= dayKey(lower) && field("spentDate") < dayKey(upper)));
    } catch (const AppError &) {
        return 0;
    }
    const QDate first = LocalCalendar::localDate(lower);
    const QDate end = LocalCalendar::localDate(upper);
    double total = 0;
    // Each entry adds only its time on the day it is stored under; the time of running timers on
    // other days is added below.
    for (const auto &entry : entries)
        total += secondsOnStoredDay(*entry, m_now);
    // Reads the caches only if they already exist. Until then, running time on days other than the
    // stored one is left out of the total.
    if (const StoreCaches *cached = m_caches.get())
        total += runningSecondsFiledElsewhere(cached->runningEntries(), first, end, m_now);
    return total;
}

// The upper bound is excluded, so entries stored under today stay out.
double AppModel::trackedSecondsYesterday() const
{
    const QDateTime today = startOfToday();
    const auto yesterday = LocalCalendar::adding(today, 0, 0, -1);
    return yesterday ? trackedSecondsInRange(*yesterday, today) : 0;
}

double AppModel::trackedSecondsThisMonth() const
{
    const auto month = LocalCalendar::monthInterval(AppClock::now());
    return month ? trackedSecondsInRange(month->start, month->end) : 0;
}

// Entries and breaks come from the selected week's data, whichever day is asked for. The sweep
// then turns them into rows under the user's settings for breaks, gaps and overlaps.
std::vector<DayRow> AppModel::dayRows(const QDateTime &day)
{
    const Week selected(m_selectedDate);
    const WeekData data = weekData(selected);
    std::vector<std::shared_ptr<StoredEntry>> entries = data.entriesOn(day);
    // A timer stored under another day is added to the day it also runs on. Days outside the
    // selected week get no such timers.
    if (Week(day) == selected) {
        const auto running = runningEntriesListedElsewhere(*this, day);
        entries.insert(entries.end(), running.begin(), running.end());
    }
    const DayRowSweep::Options options{m_prefs.enableBreaks(), m_prefs.showGapSuggestions(),
                                       m_prefs.showOverlapWarnings()};
    return DayRowSweep::rows(entries, data.breaksOn(day), options);
}

// Looks only at single entries, not at the day's sum: two entries of six hours do not count, one
// of exactly ten does. An entry without a duration is passed over.
bool AppModel::dayHasLongEntry(const QDateTime &day)
{
    const auto entries = weekData(Week(m_selectedDate)).entriesOn(day);
    return std::any_of(entries.begin(), entries.end(), [](const auto &entry) {
        const auto duration = entry->durationSeconds();
        return duration && *duration >= longEntrySeconds;
    });
}

// Tracked time as a share of what today still asks for after time off. It is not capped: 9 hours
// against 8 give 1.125.
double AppModel::todayGoalProgress()
{
    if (m_prefs.goalMode() == GoalMode::none)
        return 1.0;
    const double target = remainingDaySecondsAfterDayOff(m_now);
    // A day wholly off or hidden has a target of 0; it counts as reached, which also avoids
    // dividing by zero.
    if (!(target > 0))
        return 1.0;
    return trackedSecondsToday(*this) / target;
}

// Without a goal the accent colour stands in. Otherwise the tracked time is judged against what
// should be done by now, not against the full goal; the weekly mode leaves the switch for the
// comparison at the end.
QColor AppModel::goalStatusColor()
{
    switch (m_prefs.goalMode()) {
    case GoalMode::none:
        return m_prefs.accentColor();
    case GoalMode::daily:
        return goalColor(trackedSecondsToday(*this), todayExpectedSeconds());
    case GoalMode::weekly:
        break;
    }
    // Every day of the week counts here, hidden weekdays included.
    return goalColor(trackedSecondsInWeek(currentWeek()), weekExpectedSeconds());
}

// Green from 90 percent of the expected time, orange from 60, red below: 5 hours tracked of 8
// expected is 0.625, so orange.
QColor AppModel::goalColor(double tracked, double expected)
{
    // With a minute or less expected, nothing can be behind yet. The negated test also catches NaN
    // and keeps zero out of the division.
    if (!(expected > 60))
        return GoalStatusColors::green();
    const double ratio = tracked / expected;
    if (ratio >= 0.9)
        return GoalStatusColors::green();
    if (ratio >= 0.6)
        return GoalStatusColors::orange();
    return GoalStatusColors::red();
}

// The time since the usual start less the break allowance, held between zero and today's target
// after time off. With a start at 09:00 and an allowance of 1800 seconds, noon expects 9000
// seconds if the target is at least that.
double AppModel::todayExpectedSeconds()
{
    const GoalMath math{m_prefs.goalSettings(), m_now, LocalCalendar::user()};
    const double timeOff = weekData(Week(m_now)).timeOffSeconds(m_now);
    const double target = isHiddenWeekday(m_now) ? 0.0 : std::max(0.0, math.dailyGoal() - timeOff);
    // The usual start counts even when work began earlier today.
    const double sinceStart = double(math.usualStartToday().msecsTo(m_now)) / 1000.0 - math.settings.breakAllowance;
    // Before the usual start the first figure is negative, and the outer bound turns it into 0.
    return std::max(0.0, std::min(sinceStart, target));
}

// Gathers what GoalMath needs to say how much of the week should be done by now: the days worked,
// the time off of each day, when today's work began, and the weekly goal less the time off.
double AppModel::weekExpectedSeconds()
{
    const GoalMath math{m_prefs.goalSettings(), m_now, LocalCalendar::user()};
    const Week current = currentWeek();
    // Takes off the time off of all the week's days, while weeklyGoalSecondsAfterDaysOff() counts
    // only the visible ones.
    const double weeklyTotal = std::max(0.0, math.settings.weeklyGoalHours * 3600 - dayOffSeconds(current.days()));

    const QList<QDateTime> days = Week(m_now).days();
    // Each entry counts on the days it ran, as the parts of a timer stopped then are filed.
    const auto partsOf = [&](const StoredEntry &entry) {
        // An entry without an end is treated as lasting until m_now, as a running one is.
        return dayParts(entry, entry.isRunning() ? m_now : entry.endedAt().value_or(m_now));
    };
    QSet<QDateTime> workedDays;
    const WeekData currentData = weekData(current);
    for (const auto &entry : currentData.entries) {
        const auto parts = partsOf(*entry);
        for (const DayPart &part : parts) {
            // A part before this week is last week's work.
            if (const auto day = dateFromDayKey(part.day); day && days.contains(*day))
                workedDays.insert(*day);
        }
        // An entry that yields no parts still marks the day it is stored under as worked.
        if (const auto day = dateFromDayKey(entry->spentDate()); parts.empty() && day)
            workedDays.insert(*day);
    }
    // A day a timer ran on is a day worked, wherever the timer is stored.
    for (const QDateTime &day : days) {
        if (!runningEntriesListedElsewhere(*this, day).empty())
            workedDays.insert(LocalCalendar::startOfDay(day));
    }
    DaySeconds timeOff;
    for (const QDateTime &day : days)
        timeOff.insert(day, weekData(Week(day)).timeOffSeconds(day));
    // Stays empty when no listed entry has a start for today.
    std::optional<QDateTime> firstStart;
    const QDateTime startOfToday = LocalCalendar::startOfDay(m_now);
    const QString today = dayKey(startOfToday);
    for (const auto &entry : todayListedEntries(*this)) {
        // An entry since before midnight began today's work at midnight, however it is stored (a start
        // typed after midnight files it under today, a range typed then too).
        auto start = entry->startedAt();
        if (start)
            start = std::max(*start, startOfToday);
        // The first part lying on today replaces the entry's own start. Without such a part the
        // start clamped to midnight stands, and an entry with neither is left out of the
        // comparison.
        for (const DayPart &part : partsOf(*entry)) {
            if (part.day == today) {
                start = part.span.start;
                break;
            }
        }
        if (start && (!firstStart || *start < *firstStart))
            firstStart = start;
    }
    return math.expectedSecondsByNow(days, workedDays, timeOff, firstStart, weeklyTotal);
}

// Starts from the week's stored entries and adds, day by day, the running time that falls on a day
// other than the timer's stored one.
QHash<QDateTime, double> AppModel::trackedSecondsByDay(const Week &week)
{
    QHash<QDateTime, double> byDay = weekData(week).trackedSecondsByDay(m_now);
    for (const QDateTime &day : week.days()) {
        const QDate date = LocalCalendar::localDate(day);
        // The range is the single day, with its end excluded. Testing for more than zero keeps
        // days without such time from being added to the hash by the += below.
        if (const double seconds =
                runningSecondsFiledElsewhere(caches().runningEntries(), date, date.addDays(1), m_now);
            seconds > 0)
            byDay[LocalCalendar::startOfDay(day)] += seconds;
    }
    return byDay;
}

// Sums the figures by day, so the week's total agrees with them, running timers included.
double AppModel::trackedSecondsInWeek(const Week &week)
{
    double total = 0;
    for (const double seconds : trackedSecondsByDay(week))
        total += seconds;
    return total;
}

QHash<QDateTime, double> AppModel::selectedWeekTrackedSecondsByDay()
{
    return trackedSecondsByDay(Week(m_selectedDate));
}

double AppModel::selectedWeekTrackedSeconds()
{
    return trackedSecondsInWeek(Week(m_selectedDate));
}

// Only visible days are judged, each with its tracked time and its time off; GoalMath decides
// which fall short.
QSet<QDateTime> AppModel::selectedWeekDeficitDays()
{
    const GoalMath math{m_prefs.goalSettings(), m_now, LocalCalendar::user()};
    QList<QDateTime> days;
    DaySeconds timeOff;
    for (const QDateTime &day : visibleDays(Week(m_selectedDate))) {
        // The days, the time off and the tracked seconds must share the same start-of-day keys, or
        // a day's figures would not be found together.
        const QDateTime start = LocalCalendar::startOfDay(day);
        days.append(start);
        timeOff.insert(start, weekData(Week(start)).timeOffSeconds(start));
    }
    return math.deficitDays(days, selectedWeekTrackedSecondsByDay(), timeOff);
}
