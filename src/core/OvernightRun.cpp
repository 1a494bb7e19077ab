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
    // A creation stamp after now comes from a clock that was set back: the start stands in.
    QDateTime made = *start;
    if (const QDateTime created = running.createdAt(); created.isValid() && created > made && created <= now)
        made = created;
    QDate day = LocalCalendar::localDate(made);
    if (const auto stored = localDateFromDayKey(running.spentDate())) {
        // Filed under an earlier day than it started on here: made in another time zone, where that
        // day was its own. Filed under a later day than it was made on here (made before a move west):
        // the clock carries it over by its day key, so that day is when it was last dealt with.
        if (*stored < LocalCalendar::localDate(*start) || *stored > day)
            day = *stored;
    }
    if (!day.isValid() || day >= LocalCalendar::localDate(now))
        return std::nullopt;
    const QDateTime midnight = LocalCalendar::startOfDay(day.addDays(1));
    if (!midnight.isValid())
        return std::nullopt;
    QDateTime away = std::max(midnight, made);
    // A moment after now was noted by a clock that has since been set back.
    if (lastSeen.isValid() && lastSeen > away && lastSeen <= now)
        away = lastSeen;
    if (away >= now)
        return std::nullopt;
    return away;
}
