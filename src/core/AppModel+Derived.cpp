// The selected day's title and the figures of the summary card.
#include "AppModel.h"

#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "platform/store/StoreContext.h"
#include "prefs/AppClock.h"
#include "prefs/AppError.h"
#include "prefs/DateFormatter.h"
#include "prefs/DayKey.h"
#include "prefs/LocalCalendar.h"
#include "prefs/LocalizedText.h"

namespace {

bool sameDay(const QDateTime &a, const QDateTime &b)
{
    return LocalCalendar::localDate(a) == LocalCalendar::localDate(b);
}

QDateTime startOfToday()
{
    return LocalCalendar::startOfDay(AppClock::now());
}

} // namespace

bool AppModel::isSelectedWeekCurrent() const
{
    return Week(m_selectedDate) == currentWeek();
}

bool AppModel::isSelectedWeekInPast() const
{
    return Week(m_selectedDate).monday < currentWeek().monday;
}

bool AppModel::isSelectedDateToday() const
{
    return sameDay(m_selectedDate, AppClock::now());
}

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

double AppModel::trackedSecondsInRange(const QDateTime &lower, const QDateTime &upper) const
{
    std::vector<std::shared_ptr<StoredEntry>> entries;
    try {
        entries = context().fetch<StoredEntry>(
            FetchDescriptor(field("spentDate") >= dayKey(lower) && field("spentDate") < dayKey(upper)));
    } catch (const AppError &) {
        return 0;
    }
    double total = 0;
    for (const auto &entry : entries)
        total += entry->elapsedSeconds(m_now);
    return total;
}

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
