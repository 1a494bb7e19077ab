#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <memory>
#include <string_view>

// The date picker's texts in one locale. Month-and-year texts follow the locale's own order
// (ICU's pattern generator, Gregorian calendar); numbers, weekday and month names come from
// QLocale. A date stands for its local day: it is formatted at 12:00 of that day with the
// formatter in UTC, so neither the time of day nor a daylight-saving change plays a part.
class CalendarPickerLabels
{
public:
    explicit CalendarPickerLabels(const QLocale &locale);
    ~CalendarPickerLabels();
    CalendarPickerLabels(const CalendarPickerLabels &) = delete;
    CalendarPickerLabels &operator=(const CalendarPickerLabels &) = delete;

    const QLocale &locale() const { return m_locale; }

    // "March 2025", "März 2025", "2025年3月": the title over the day grid.
    QString monthAndYear(const QDateTime &date) const;
    // The year alone: the title over the month chooser.
    QString year(const QDateTime &date) const;
    QString dayNumber(const QDateTime &date) const;
    // The locale's long date, as screen readers speak a day.
    QString spokenDate(const QDateTime &date) const;
    // The stand-alone month name of a month cell, and the month with its year as spoken.
    QString monthName(const QDateTime &date) const;
    QString spokenMonth(const QDateTime &date) const;
    // Weekday names by index, 0 = Sunday … 6 = Saturday: short as shown, long as spoken.
    QString shortWeekday(int index) const;
    QString longWeekday(int index) const;

    // "calendar.day.2025-03-07" and "calendar.month.2025-03-01": the object names of the cells.
    static QString dayIdentifier(const QDateTime &day);
    static QString monthIdentifier(const QDateTime &monthStart);

private:
    struct IcuFormats;

    // The date through the locale's best pattern for an ICU skeleton; empty when ICU has none.
    QString formatSkeleton(std::u16string_view skeleton, const QDateTime &date) const;

    QLocale m_locale;
    std::unique_ptr<IcuFormats> m_formats;
};
