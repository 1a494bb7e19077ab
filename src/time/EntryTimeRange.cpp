#include "EntryTimeRange.h"

#include "LocalCalendar.h"
#include "LocalDateTime.h"

#include <QTime>

namespace {

// The time to the minute: the instant itself when it is kept or lies on the day of `day`, else
// its clock time on that day; `day` itself when that fails.
QDateTime onDay(const QDateTime &day, const EntryTimeRange::Time &given)
{
    const QDateTime &instant = given.instant;
    if (!day.isValid() || !instant.isValid())
        return day;
    const QDateTime local = instant.toLocalTime();
    const QDate date = LocalCalendar::localDate(day);
    if (given.kept || local.date() == date)
        return instant.addMSecs(-(local.time().second() * 1000 + local.time().msec())).toUTC();
    const QDateTime result = LocalCalendar::dateAt(date, QTime(local.time().hour(), local.time().minute()));
    return result.isValid() ? result : day;
}

} // namespace

EntryTimeRange::EntryTimeRange(const QDateTime &day, const QDateTime &start, const std::optional<QDateTime> &end)
    : EntryTimeRange(day, Time{start}, end ? std::optional(Time{*end}) : std::nullopt)
{
}

EntryTimeRange::EntryTimeRange(const QDateTime &day, const Time &start, const std::optional<Time> &end)
    : startedAt(onDay(day, start))
{
    if (!end)
        return;
    QDateTime composedEnd = onDay(day, *end);
    if (composedEnd < startedAt) {
        // The next time the clock shows it: its second pass in a repeated hour, else a calendar
        // day later (not 24 hours, so a daylight-saving change keeps the clock time).
        const auto again = laterOccurrence(composedEnd);
        if (again && *again >= startedAt)
            composedEnd = *again;
        else if (const auto nextDay = LocalCalendar::adding(composedEnd, 0, 0, 1))
            composedEnd = *nextDay;
    }
    endedAt = composedEnd;
}
