/*
 * Builds the selected week's day cells on request and keeps no copy, so a view has to call days
 * again after each changed signal. Changes in the app model, its caches and the preferences are
 * all passed on as that one signal. Selecting or stepping goes straight to the app model, and the
 * strip hears of the result through the same signals as of a change made elsewhere.
 */
#include "WeekStripModel.h"

#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"
#include "time/AppClock.h"
#include "time/DateFormatter.h"
#include "time/DayKey.h"
#include "time/LocalCalendar.h"
#include "time/TimeTexts.h"

#include <QStringList>
#include <algorithm>

namespace {

// Joins the day's title, its tracked time, its day-off amount and its shortfall, in that order.
// With 5400 seconds tracked the hours passed on are 1.5. A day off with nothing tracked leaves the
// tracked part out, so it is not read as an idle day.
QString accessibilityLabelOf(AppModel &app, const WeekStripDay &day)
{
    QStringList parts{dayTitleFormatter().format(day.date)};
    const bool nothingTracked = day.total == 0;
    if (!(day.isDayOff && nothingTracked)) {
        parts.append(nothingTracked ? localizedText(QStringLiteral("week.nothing_tracked"))
                                    : localizedText(QStringLiteral("week.tracked"), {formatHours(day.total / 3600)}));
    }
    if (day.isDayOff)
        parts.append(app.dayOffAmountDescription(day.date));
    if (day.isDeficit)
        parts.append(localizedText(QStringLiteral("week.short_of_goal")));
    return parts.join(localizedText(QStringLiteral("common.list_separator")));
}

} // namespace

WeekStripModel::WeekStripModel(AppModel &app, QObject *parent) : QObject(parent), m_app(app)
{
    for (auto signal : {&AppModel::selectedDateChanged, &AppModel::nowChanged, &AppModel::dataVersionChanged})
        connect(&m_app, signal, this, &WeekStripModel::changed);
    connect(&m_app.caches(), &StoreCaches::weeksChanged, this, &WeekStripModel::changed);
    Preferences &prefs = m_app.prefs();
    for (auto signal :
         {&Preferences::showDeficitDotsChanged, &Preferences::accentWeekStripChanged, &Preferences::accentHeaderChanged,
          &Preferences::hiddenWeekdaysChanged, &Preferences::goalModeChanged, &Preferences::weeklyGoalHoursChanged,
          &Preferences::workDaysPerWeekChanged, &Preferences::weeklyOnlyWorkedDaysChanged})
        connect(&prefs, signal, this, &WeekStripModel::changed);
}

QList<WeekStripDay> WeekStripModel::days() const
{
    const Week week(m_app.selectedDate());
    const WeekData data = m_app.weekData(week);
    const QHash<QDateTime, double> tracked = m_app.selectedWeekTrackedSecondsByDay();
    // With the dots switched off the set is empty, which also keeps the shortfall out of the
    // spoken label.
    const QSet<QDateTime> deficits =
        m_app.prefs().showDeficitDots() ? m_app.selectedWeekDeficitDays() : QSet<QDateTime>();
    const QDate selected = LocalCalendar::localDate(m_app.selectedDate());
    const QDate today = LocalCalendar::localDate(AppClock::now());

    QList<WeekStripDay> result;
    for (const QDateTime &date : m_app.shownDays(week)) {
        WeekStripDay day;
        // This value is the key for the lookups in deficits and tracked below, so it must have the
        // same start-of-day form as their keys.
        day.date = LocalCalendar::startOfDay(date);
        day.dayKey = dayKey(day.date);
        day.isSelected = LocalCalendar::localDate(day.date) == selected;
        day.isToday = LocalCalendar::localDate(day.date) == today;
        day.isDeficit = deficits.contains(day.date);
        day.isDayOff = data.hasDayOff(day.date);
        // A day without an entry in the hash counts as 0 and a negative sum is raised to 0, so the
        // tests for exactly 0 below and in the label cover both.
        day.total = std::max(tracked.value(day.date, 0), 0.0);
        day.weekdayText = weekdayShortFormatter().format(day.date).toUpper();
        day.dayNumberText = dayNumberFormatter().format(day.date);
        day.totalText =
            day.isDayOff && day.total == 0 ? m_app.dayOffAmountShort(day.date) : formatHours(day.total / 3600);
        // The label reads the flags and the total, so it is made after they are set.
        day.accessibilityLabel = accessibilityLabelOf(m_app, day);
        result.append(day);
    }
    return result;
}

bool WeekStripModel::usesAccentStrip() const
{
    return m_app.prefs().accentHeader() && m_app.prefs().accentWeekStrip();
}

WeekStripColors WeekStripModel::colorsOf(const WeekStripDay &day) const
{
    return WeekStripColors::of(usesAccentStrip(), day.isSelected, day.isToday);
}

void WeekStripModel::selectDay(const QDateTime &day)
{
    m_app.selectDay(day);
}

void WeekStripModel::stepWeek(int direction)
{
    // Only the sign counts: -3 still moves 7 days back, and 0 moves forward.
    m_app.shiftSelectedDay(direction < 0 ? -7 : 7);
}

std::optional<QDateTime> WeekStripModel::initialFocusDay()
{
    if (m_hasSetInitialFocus)
        return std::nullopt;
    // Set before the list is looked at, so a first call that finds no visible day uses up the
    // answer too.
    m_hasSetInitialFocus = true;
    const QDateTime today = LocalCalendar::startOfDay(AppClock::now());
    const QList<QDateTime> visible = m_app.shownDays(Week(m_app.selectedDate()));
    if (visible.isEmpty())
        return std::nullopt;
    QDateTime best = visible.first();
    for (const QDateTime &day : visible) {
        // The strict comparison keeps the day found first: of two days both 86400 seconds away,
        // the one earlier in the list stays.
        if (std::abs(day.secsTo(today)) < std::abs(best.secsTo(today)))
            best = day;
    }
    return LocalCalendar::startOfDay(best);
}
