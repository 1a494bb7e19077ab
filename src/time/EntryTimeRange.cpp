#include "EntryTimeRange.h"

#include "LocalCalendar.h"

#include <QTime>

namespace {

// The clock time of `clock` (to the minute) on the day of `day`; `day` itself when that fails.
QDateTime onDay(const QDateTime &day, const QDateTime &clock)
{
    if (!day.isValid() || !clock.isValid())
        return day;
    const QTime time = clock.toLocalTime().time();
    const QDateTime result = LocalCalendar::dateAt(LocalCalendar::localDate(day), QTime(time.hour(), time.minute()));
    return result.isValid() ? result : day;
}

} // namespace

EntryTimeRange::EntryTimeRange(const QDateTime &day, const QDateTime &start, const std::optional<QDateTime> &end)
    : startedAt(onDay(day, start))
{
    if (!end)
        return;
    QDateTime composedEnd = onDay(day, *end);
    if (composedEnd < startedAt) {
        // A calendar day later, not 24 hours, so a daylight-saving change keeps the clock time.
        if (const auto nextDay = LocalCalendar::adding(composedEnd, 0, 0, 1))
            composedEnd = *nextDay;
    }
    endedAt = composedEnd;
}
