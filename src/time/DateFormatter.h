#pragma once

#include <QDateTime>
#include <QString>

// A fixed date pattern applied in the current time zone, with either the user's locale or the
// fixed POSIX one (for stored texts). Patterns use Qt's letters.
class DateFormatter
{
public:
    enum class Locale { user, posix };

    DateFormatter(QString pattern, Locale locale);
    QString format(const QDateTime &instant) const;

private:
    QString m_pattern;
    Locale m_locale;
};

// The shared formatters, created once on first use.
const DateFormatter &shortTimeFormatter();    // "HH:mm"
const DateFormatter &dayMonthFormatter();     // "d MMM"
const DateFormatter &monthYearFormatter();    // "MMMM yyyy"
const DateFormatter &dayTitleFormatter();     // "dddd, MMM d"
const DateFormatter &weekdayShortFormatter(); // "ddd"
const DateFormatter &weekdayLongFormatter();  // "dddd"
const DateFormatter &dayNumberFormatter();    // "d"
const DateFormatter &fullDateFormatter();     // "ddd, MMM d, yyyy"
