/*
 * Turns instants into dates and dates back into instants, by way of the local time zone. Queries
 * on an instant go through localDate first, so an invalid instant becomes an invalid date and ends
 * as an empty result. Dates come back through startOfDay for day boundaries or dateAt for clock
 * times, which differ in how they find an existing time. The static functions read no member, so
 * the first weekday affects none of them.
 */
#include "LocalCalendar.h"

#include "LocalDateTime.h"
#include "Weekday.h"

#include <QLocale>

// A number outside 1 to 7 becomes Monday, so m_firstWeekday is always a stored weekday.
LocalCalendar::LocalCalendar(int firstWeekday)
    : m_firstWeekday(firstWeekday >= 1 && firstWeekday <= 7 ? firstWeekday : monday)
{
}

LocalCalendar LocalCalendar::user()
{
    // Qt's Sunday, 7, becomes 7 % 7 + 1 = 1, and its Monday, 1, becomes 2.
    return LocalCalendar(storedWeekdayFromQt(int(QLocale().firstDayOfWeek())));
}

QDate LocalCalendar::localDate(const QDateTime &instant)
{
    if (!instant.isValid())
        return {};
    return instant.toLocalTime().date();
}

QDateTime LocalCalendar::startOfDay(QDate date)
{
    if (!date.isValid())
        return {};
    return date.startOfDay(Qt::LocalTime).toUTC();
}

QDateTime LocalCalendar::startOfDay(const QDateTime &instant)
{
    return startOfDay(localDate(instant));
}

QDateTime LocalCalendar::dateAt(QDate date, QTime time)
{
    if (!date.isValid() || !time.isValid())
        return {};
    return resolveLocalDateTime(date, time);
}

QDateTime LocalCalendar::noon(const QDateTime &instant)
{
    const QDateTime result = dateAt(localDate(instant), QTime(12, 0));
    return result.isValid() ? result : instant;
}

std::optional<int> LocalCalendar::weekday(const QDateTime &instant)
{
    const QDate date = localDate(instant);
    if (!date.isValid())
        return std::nullopt;
    return storedWeekdayFromQt(date.dayOfWeek());
}

std::optional<int> LocalCalendar::dayOfMonth(const QDateTime &instant)
{
    const QDate date = localDate(instant);
    if (!date.isValid())
        return std::nullopt;
    return date.day();
}

namespace {

// From the start of `first` up to the start of `next`; none when either start does not exist.
std::optional<DateInterval> intervalBetween(QDate first, QDate next)
{
    DateInterval interval{LocalCalendar::startOfDay(first), LocalCalendar::startOfDay(next)};
    if (!interval.start.isValid() || !interval.end.isValid())
        return std::nullopt;
    return interval;
}

} // namespace

std::optional<DateInterval> LocalCalendar::dayInterval(const QDateTime &instant)
{
    const QDate date = localDate(instant);
    if (!date.isValid())
        return std::nullopt;
    // Stepping the date rather than adding 24 hours keeps the end at a day start when a clock
    // change makes the day 23 or 25 hours long.
    return intervalBetween(date, date.addDays(1));
}

std::optional<DateInterval> LocalCalendar::monthInterval(const QDateTime &instant)
{
    const QDate date = localDate(instant);
    if (!date.isValid())
        return std::nullopt;
    // Starting from day 1 keeps addMonths from shortening the day, since every month has a first.
    const QDate first(date.year(), date.month(), 1);
    return intervalBetween(first, first.addMonths(1));
}

std::optional<DateInterval> LocalCalendar::yearInterval(const QDateTime &instant)
{
    const QDate date = localDate(instant);
    if (!date.isValid())
        return std::nullopt;
    const QDate first(date.year(), 1, 1);
    return intervalBetween(first, first.addYears(1));
}

std::optional<QDateTime> LocalCalendar::adding(const QDateTime &instant, int years, int months, qint64 days)
{
    if (!instant.isValid())
        return std::nullopt;
    const QDateTime local = instant.toLocalTime();
    // Years, then months, then days: in a common year, 31 January plus one month and one day goes
    // to 28 February, then 1 March.
    const QDate date = local.date().addYears(years).addMonths(months).addDays(days);
    const QDateTime result = dateAt(date, local.time());
    if (!result.isValid())
        return std::nullopt;
    return result;
}
