#pragma once

#include "DateInterval.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <optional>

// The Gregorian calendar in the current local time zone, with a first day of the week.
// Weekdays use the stored numbering: 1 = Sunday … 7 = Saturday. Instants go in and come out
// in UTC; invalid instants give no result.
class LocalCalendar
{
public:
    static constexpr int sunday = 1;
    static constexpr int monday = 2;

    explicit LocalCalendar(int firstWeekday = monday);

    // The calendar of the user's environment: Gregorian with the locale's first day of the week.
    static LocalCalendar user();

    int firstWeekday() const { return m_firstWeekday; }
    LocalCalendar withFirstWeekday(int firstWeekday) const { return LocalCalendar(firstWeekday); }

    bool operator==(const LocalCalendar &) const = default;

    static QDate localDate(const QDateTime &instant);
    // Local midnight of the date, or the first existing time of the day when midnight is skipped.
    static QDateTime startOfDay(QDate date);
    static QDateTime startOfDay(const QDateTime &instant);
    // The clock time on the date: the next existing time in a gap, the first occurrence when repeated.
    static QDateTime dateAt(QDate date, QTime time);
    // 12:00 on the instant's day; the instant itself when no day can be found.
    static QDateTime noon(const QDateTime &instant);
    static std::optional<int> weekday(const QDateTime &instant);
    static std::optional<int> dayOfMonth(const QDateTime &instant);

    // The starts of the day, month and year that contain the instant, up to the next one's start.
    static std::optional<DateInterval> dayInterval(const QDateTime &instant);
    static std::optional<DateInterval> monthInterval(const QDateTime &instant);
    static std::optional<DateInterval> yearInterval(const QDateTime &instant);

    // Whole local days, months and years added to the instant's date, keeping its clock time
    // (a month or year step lands on the last day of a shorter month).
    static std::optional<QDateTime> adding(const QDateTime &instant, int years, int months, qint64 days);

private:
    int m_firstWeekday;
};
