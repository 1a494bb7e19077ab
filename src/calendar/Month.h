#pragma once

#include "time/LocalCalendar.h"

#include <QDateTime>
#include <QList>

// A calendar month of the month view, with its days and a Monday-first grid of whole weeks.
struct Month {
    QDateTime start;        // midnight at the start of the month's first day
    LocalCalendar calendar; // the given calendar with Monday as its first weekday

    // The month that contains the date.
    Month(const QDateTime &date, const LocalCalendar &calendar);

    int dayCount() const;
    // The start of every day of the month, in order.
    QList<QDateTime> days() const;
    // The days of the weeks (Monday to Sunday) that cover the month: 4, 5 or 6 rows of 7.
    QList<QDateTime> gridDays() const;
    bool contains(const QDateTime &date) const;

    bool operator==(const Month &) const = default;
};
