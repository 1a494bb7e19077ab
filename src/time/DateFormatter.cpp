/*
 * Formats instants as local time with a stored pattern, and defines the shared formatters through
 * one macro.
 */
#include "DateFormatter.h"

#include <QLocale>

DateFormatter::DateFormatter(QString pattern, Locale locale) : m_pattern(std::move(pattern)), m_locale(locale) {}

QString DateFormatter::format(const QDateTime &instant) const
{
    // Converted on each call, so no time zone is stored in the formatter.
    const QDateTime local = instant.toLocalTime();
    if (m_locale == Locale::posix)
        return QLocale::c().toString(local, m_pattern);
    // The default locale is looked up on each call, so shared formatters follow a later change of
    // it.
    return QLocale().toString(local, m_pattern);
}

// The pattern must be a string literal, as QStringLiteral requires. The local static is built
// once, even with several threads, and the returned reference stays valid while the program runs.
#define TICKWELL_SHARED_FORMATTER(function, qtPattern) \
    const DateFormatter &function() \
    { \
        static const DateFormatter formatter(QStringLiteral(qtPattern), DateFormatter::Locale::user); \
        return formatter; \
    }

TICKWELL_SHARED_FORMATTER(shortTimeFormatter, "HH:mm")
TICKWELL_SHARED_FORMATTER(dayMonthFormatter, "d MMM")
TICKWELL_SHARED_FORMATTER(monthYearFormatter, "MMMM yyyy")
TICKWELL_SHARED_FORMATTER(dayTitleFormatter, "dddd, MMM d")
TICKWELL_SHARED_FORMATTER(weekdayShortFormatter, "ddd")
TICKWELL_SHARED_FORMATTER(weekdayLongFormatter, "dddd")
TICKWELL_SHARED_FORMATTER(dayNumberFormatter, "d")
TICKWELL_SHARED_FORMATTER(fullDateFormatter, "ddd, MMM d, yyyy")
