/*
 * Turns instants into local calendar days and back, and finds the day, month or year around an
 * instant. Queries reduce the instant to a local QDate, calculate on that date and only then
 * return to an instant, so a day of 23 or 25 hours is handled by the time zone rules and not by
 * adding seconds. An invalid instant gives an invalid date, which comes out as an invalid value or
 * as nullopt.
 */
#include "LocalCalendar.h"

#include "LocalDateTime.h"
#include "Weekday.h"

#include <QLocale>

// A number outside 1 to 7, such as 0 or 8, becomes monday, so m_firstWeekday is a usable weekday
// from the start.
LocalCalendar::LocalCalendar(int firstWeekday)
    : m_firstWeekday(firstWeekday >= 1 && firstWeekday <= 7 ? firstWeekday : monday)
{
}

LocalCalendar LocalCalendar::user()
{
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
    // Where the clocks skip midnight the day starts later than 00:00, and Qt returns that first
    // existing moment.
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
    // Falls back to the instant itself, so an invalid instant comes back invalid.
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

std::optional<DateInterval> LocalCalendar::dayInterval(const QDateTime &instant)
{
    const QDate date = localDate(instant);
    if (!date.isValid())
        return std::nullopt;
    // The end is the start of the next day, not 24 hours later.
    DateInterval interval{startOfDay(date), startOfDay(date.addDays(1))};
    if (!interval.start.isValid() || !interval.end.isValid())
        return std::nullopt;
    return interval;
}

std::optional<DateInterval> LocalCalendar::monthInterval(const QDateTime &instant)
{
    const QDate date = localDate(instant);
    if (!date.isValid())
        return std::nullopt;
    const QDate first(date.year(), date.month(), 1);
    // Counting from day 1 avoids clipping: any instant in December 2024 ends at the start of 1
    // January 2025.
    DateInterval interval{startOfDay(first), startOfDay(first.addMonths(1))};
    if (!interval.start.isValid() || !interval.end.isValid())
        return std::nullopt;
    return interval;
}

std::optional<DateInterval> LocalCalendar::yearInterval(const QDateTime &instant)
{
    const QDate date = localDate(instant);
    if (!date.isValid())
        return std::nullopt;
    const QDate first(date.year(), 1, 1);
    DateInterval interval{startOfDay(first), startOfDay(first.addYears(1))};
    if (!interval.start.isValid() || !interval.end.isValid())
        return std::nullopt;
    return interval;
}

std::optional<QDateTime> LocalCalendar::adding(const QDateTime &instant, int years, int months, qint64 days)
{
    if (!instant.isValid())
        return std::nullopt;
    const QDateTime local = instant.toLocalTime();
    // Years, months and days are added in this order, and a day the month lacks is clipped at each
    // step: 31 January 2025 plus one month and one day goes to 28 February, then to 1 March.
    const QDate date = local.date().addYears(years).addMonths(months).addDays(days);
    const QDateTime result = dateAt(date, local.time());
    if (!result.isValid())
        return std::nullopt;
    return result;
}
