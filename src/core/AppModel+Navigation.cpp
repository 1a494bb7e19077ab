// Moving the selected day and the displayed month, and the rule of hidden weekdays.
#include "AppModel.h"

#include "TodayListedEntries.h"
#include "model/StoredEntry.h"
#include "platform/AppError.h"
#include "platform/store/StoreContext.h"
#include "prefs/Log.h"
#include "prefs/MainWindowViewMode.h"
#include "prefs/Preferences.h"
#include "time/AppClock.h"
#include "time/DayKey.h"
#include "time/LocalCalendar.h"

namespace {

bool isHidden(const QSet<int> &hidden, const QDateTime &day)
{
    const auto weekday = LocalCalendar::weekday(day);
    return weekday && hidden.contains(*weekday);
}

// Day navigation stops on a visible weekday, and on a hidden one holding entries or listing a timer
// that ran on it: the week view draws it as a column. Read from the store, as the day may lie in a
// week no view has loaded.
bool isNavigable(AppModel &app, const QSet<int> &hidden, StoreContext &context, const QDateTime &day)
{
    if (!isHidden(hidden, day) || !runningEntriesListedElsewhere(app, day).empty())
        return true;
    try {
        return !context.fetch<StoredEntry>(FetchDescriptor(field("spentDate") == dayKey(day), {}, 1)).empty();
    } catch (const AppError &error) {
        qCWarning(Log::store).noquote()
            << QStringLiteral("Reading the entries of a hidden day failed: %1").arg(error.logDescription());
        return false;
    }
}

} // namespace

QList<QDateTime> AppModel::visibleDays(const Week &week) const
{
    const QSet<int> hidden = m_prefs.hiddenWeekdays();
    QList<QDateTime> result;
    for (const QDateTime &day : week.days()) {
        if (!isHidden(hidden, day))
            result.append(day);
    }
    return result;
}

QList<QDateTime> AppModel::shownDays(const Week &week)
{
    const QSet<int> hidden = m_prefs.hiddenWeekdays();
    const WeekData data = weekData(week);
    QList<QDateTime> result;
    for (const QDateTime &day : week.days()) {
        if (!isHidden(hidden, day) || !data.entriesOn(day).empty() || !runningEntriesListedElsewhere(*this, day).empty())
            result.append(day);
    }
    return result;
}

bool AppModel::isHiddenWeekday(const QDateTime &day) const
{
    return isHidden(m_prefs.hiddenWeekdays(), day);
}

void AppModel::selectDay(const QDateTime &date)
{
    storeSelectedDate(LocalCalendar::startOfDay(date));
}

void AppModel::selectToday()
{
    storeSelectedDate(LocalCalendar::startOfDay(AppClock::now()));
}

void AppModel::goToToday()
{
    const MainWindowViewMode mode = m_prefs.mainWindowViewMode();
    if (!m_isDayViewPopoverVisible && mode == MainWindowViewMode::month) {
        setDisplayedMonth(Month(AppClock::now(), LocalCalendar(LocalCalendar::monday)));
        return;
    }
    selectToday();
    if (!m_isDayViewPopoverVisible && mode == MainWindowViewMode::week)
        ensureSelectedDayVisible();
}

void AppModel::shiftSelectedDay(qint64 days)
{
    if (const auto shifted = LocalCalendar::adding(m_selectedDate, 0, 0, days))
        storeSelectedDate(LocalCalendar::startOfDay(*shifted));
}

void AppModel::stepSelectedDaySkippingHidden(int step)
{
    const QSet<int> hidden = m_prefs.hiddenWeekdays();
    QDateTime candidate = m_selectedDate;
    // With at most six weekdays hidden, seven steps always reach a visible day.
    for (int i = 0; i < 7; ++i) {
        const auto next = LocalCalendar::adding(candidate, 0, 0, step);
        if (!next)
            return;
        candidate = LocalCalendar::startOfDay(*next);
        if (isNavigable(*this, hidden, context(), candidate))
            break;
    }
    storeSelectedDate(candidate);
}

void AppModel::ensureSelectedDayVisible()
{
    if (isNavigable(*this, m_prefs.hiddenWeekdays(), context(), m_selectedDate))
        return;
    const QList<QDateTime> visible = visibleDays(Week(m_selectedDate));
    if (!visible.isEmpty())
        selectDay(visible.first());
}

void AppModel::toggleHiddenWeekday(int weekday)
{
    QSet<int> hidden = m_prefs.hiddenWeekdays();
    if (hidden.contains(weekday)) {
        hidden.remove(weekday);
    } else {
        if (hidden.size() >= maximumHiddenWeekdays)
            return;
        hidden.insert(weekday);
    }
    // The setter runs the write-back (skipped while a profile's settings are applied) and notifies.
    m_prefs.setHiddenWeekdays(hidden);
}

void AppModel::shiftDisplayedMonth(int months)
{
    const auto shifted = LocalCalendar::adding(m_displayedMonth.start, 0, months, 0);
    if (!shifted)
        return;
    setDisplayedMonth(Month(*shifted, m_displayedMonth.calendar));
}

void AppModel::openSettings(SettingsTab tab, std::optional<SyncProviderKind> provider)
{
    SettingsState state = m_settingsState;
    state.tab = tab;
    if (provider)
        state.syncProvider = *provider;
    setSettings(state);
    emit settingsWindowRequested();
}
