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
    if (lastSeen.isValid() && lastSeen > away) {
        // A moment after now was noted by a clock that has since been set back: later today, the user
        // was there until now; on a later day it tells nothing about this night.
        if (lastSeen <= now)
            away = lastSeen;
        else if (LocalCalendar::localDate(lastSeen) == LocalCalendar::localDate(now))
            return std::nullopt;
    }
    if (away >= now)
        return std::nullopt;
    return away;
}
