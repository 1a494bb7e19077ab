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
    if (const auto stored = localDateFromDayKey(running.spentDate());
        stored && *stored < LocalCalendar::localDate(*start))
        day = *stored;
    if (!day.isValid() || day >= LocalCalendar::localDate(now))
        return std::nullopt;
    const QDateTime midnight = LocalCalendar::startOfDay(day.addDays(1));
    if (!midnight.isValid())
        return std::nullopt;
    QDateTime away = std::max(midnight, made);
    if (lastSeen.isValid() && lastSeen > away)
        away = lastSeen;
    if (away >= now)
        return std::nullopt;
    return away;
}
