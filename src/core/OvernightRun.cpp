#include "OvernightRun.h"

#include "model/StoredEntry.h"
#include "time/DayKey.h"
#include "time/LocalCalendar.h"

#include <algorithm>

std::optional<QDateTime> overnightAwayStart(const StoredEntry &running, const QDateTime &now,
                                            const QDateTime &lastSeen)
{
    const auto start = running.startedAt();
    if (!start || !start->isValid())
        return std::nullopt;
    QDate day = LocalCalendar::localDate(*start);
    if (const auto stored = localDateFromDayKey(running.spentDate()); stored && *stored < day)
        day = *stored;
    if (!day.isValid() || day >= LocalCalendar::localDate(now))
        return std::nullopt;
    const QDateTime midnight = LocalCalendar::startOfDay(day.addDays(1));
    if (!midnight.isValid())
        return std::nullopt;
    QDateTime away = std::max(midnight, *start);
    // A moment after now was noted by a clock that has since been set back.
    if (lastSeen.isValid() && lastSeen > away && lastSeen <= now)
        away = lastSeen;
    if (away >= now)
        return std::nullopt;
    return away;
}
