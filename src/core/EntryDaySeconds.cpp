#include "EntryDaySeconds.h"

#include "model/StoredEntry.h"
#include "time/DayKey.h"
#include "time/LocalCalendar.h"

#include <algorithm>

namespace {

double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return std::max(0.0, double(from.msecsTo(to)) / 1000.0);
}

} // namespace

double secondsOnDay(const StoredEntry &entry, QDate day, const QDateTime &now)
{
    const auto stored = localDateFromDayKey(entry.spentDate());
    if (!entry.isRunning())
        return stored && *stored == day ? entry.elapsedSeconds(now) : 0.0;
    if (!stored)
        return 0;
    const QDate home = std::min(*stored, LocalCalendar::localDate(now));
    if (day < home)
        return 0;
    const QDateTime homeEnd = LocalCalendar::startOfDay(home.addDays(1));
    if (!homeEnd.isValid())
        return day == home ? entry.elapsedSeconds(now) : 0.0;
    const QDateTime start = *entry.startedAt();
    if (day == home)
        return secondsBetween(start, std::min(now, homeEnd));
    const QDateTime lower = LocalCalendar::startOfDay(day);
    const QDateTime upper = LocalCalendar::startOfDay(day.addDays(1));
    if (!lower.isValid() || !upper.isValid())
        return 0;
    return secondsBetween(std::max({start, homeEnd, lower}), std::min(now, upper));
}

double secondsOnStoredDay(const StoredEntry &entry, const QDateTime &now)
{
    const auto stored = localDateFromDayKey(entry.spentDate());
    // An unreadable day key still counts a stopped entry where the caller files it.
    if (!stored)
        return entry.isRunning() ? 0.0 : entry.elapsedSeconds(now);
    return secondsOnDay(entry, *stored, now);
}

double runningSecondsInDays(const StoredEntry &entry, QDate first, QDate end, const QDateTime &now)
{
    if (!entry.isRunning())
        return 0;
    double total = 0;
    for (QDate day = first; day < end; day = day.addDays(1))
        total += secondsOnDay(entry, day, now);
    return total;
}
