/*
 * Represents a month by its first midnight and derives everything else from that on request. Days
 * are found by adding to the local date and taking each day's start, which stays right across
 * clock changes.
 */
#include "Month.h"

Month::Month(const QDateTime &date, const LocalCalendar &givenCalendar)
    : calendar(givenCalendar.withFirstWeekday(LocalCalendar::monday))
{
    const auto interval = LocalCalendar::monthInterval(date);
    // If the month's interval cannot be found, the date's own day start stands in for it.
    start = interval ? interval->start : LocalCalendar::startOfDay(date);
}

int Month::dayCount() const
{
    const QDate first = LocalCalendar::localDate(start);
    return first.isValid() ? first.daysInMonth() : 0;
}

QList<QDateTime> Month::days() const
{
    QList<QDateTime> result;
    const QDate first = LocalCalendar::localDate(start);
    for (int i = 0; i < dayCount(); ++i) {
        const QDateTime day = LocalCalendar::startOfDay(first.addDays(i));
        if (day.isValid())
            result.append(day);
    }
    return result;
}

QList<QDateTime> Month::gridDays() const
{
    const auto weekday = LocalCalendar::weekday(start);
    if (!weekday)
        return {};
    // Counts the days shown before the first: Monday (2) gives 0, Sunday (1) gives 6.
    const int lead = (*weekday + 5) % 7;
    // Rounds up to whole weeks: a lead of 2 and 31 days make 33, hence 35 cells.
    const int cells = (lead + dayCount() + 6) / 7 * 7;
    const QDate first = LocalCalendar::localDate(start);
    QList<QDateTime> result;
    for (int i = 0; i < cells; ++i) {
        const QDateTime day = LocalCalendar::startOfDay(first.addDays(i - lead));
        if (day.isValid())
            result.append(day);
    }
    return result;
}

bool Month::contains(const QDateTime &date) const
{
    const auto end = LocalCalendar::adding(start, 0, 1, 0);
    // The end is exclusive: midnight of the next month's first day is outside.
    return end && date >= start && date < *end;
}
