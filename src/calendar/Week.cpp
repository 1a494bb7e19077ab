/*
 * Reduces an instant to the start of its Monday and computes days and other weeks from that
 * Monday's local date, falling back to a known instant where a date cannot be computed.
 */
#include "Week.h"

#include "time/LocalCalendar.h"

#include <limits>

namespace {

QDate mondayDate(const Week &week)
{
    return LocalCalendar::localDate(week.monday);
}

} // namespace

Week::Week(const QDateTime &date)
{
    const QDate local = LocalCalendar::localDate(date);
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Monday moves by 0 days and a Sunday
    // back by 6.
    monday = local.isValid() ? LocalCalendar::startOfDay(local.addDays(1 - local.dayOfWeek()))
                             : LocalCalendar::startOfDay(date);
}

QList<QDateTime> Week::days() const
{
    QList<QDateTime> result;
    const QDate first = mondayDate(*this);
    for (int i = 0; i < 7; ++i) {
        const QDateTime day = LocalCalendar::startOfDay(first.addDays(i));
        if (day.isValid())
            result.append(day);
    }
    return result;
}

QDateTime Week::sunday() const
{
    const QDateTime day = LocalCalendar::startOfDay(mondayDate(*this).addDays(6));
    return day.isValid() ? day : monday;
}

Week Week::adding(qint64 n) const
{
    // Keeps 7 * n below from overflowing; a larger n returns this week.
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 7;
    if (n > limit || n < -limit)
        return Week(monday);
    const QDateTime moved = LocalCalendar::startOfDay(mondayDate(*this).addDays(7 * n));
    return Week(moved.isValid() ? moved : monday);
}
