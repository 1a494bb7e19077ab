#pragma once

#include "time/DateInterval.h"
#include "time/LocalCalendar.h"

#include <QDateTime>
#include <QList>
#include <optional>

// One month of the date picker: its interval, its days and a grid of 7 columns that starts with
// the calendar's first weekday. Every operation gives no result rather than a partial one.
struct CalendarPickerMonth {
    static constexpr int maximumDays = 40;
    static constexpr int maximumOffset = 1200;
    static constexpr int maximumMonthsInYear = 14;

    LocalCalendar calendar;
    DateInterval interval;
    QList<QDateTime> days;                 // the start of each day of the month
    QList<std::optional<QDateTime>> cells; // row by row; empty where no day of the month falls

    bool operator==(const CalendarPickerMonth &) const = default;

    // The month that contains the date.
    static std::optional<CalendarPickerMonth> containing(const QDateTime &date, const LocalCalendar &calendar);

    // The month n months later (earlier for negative n); none beyond 1200 months either way.
    std::optional<CalendarPickerMonth> offsetBy(int n) const;

    // The months of this month's year, in order; empty when they cannot be determined.
    QList<CalendarPickerMonth> monthsInYear() const;

    // The weekday of each column, 0 = Sunday … 6 = Saturday, starting with the first weekday.
    QList<int> weekdayIndices() const;

    // The date moved by whole days, months and years, as the start of the resulting day. A move by
    // months alone keeps the day of the month, or takes the last day of a shorter month.
    std::optional<QDateTime> shiftedSelection(const QDateTime &date, int dayStep, int monthStep, int yearStep) const;
};
