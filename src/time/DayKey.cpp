/*
 * Converts between days and their ten-character keys. The functions that take a key read it
 * through localDateFromDayKey, so they refuse the same texts.
 */
#include "DayKey.h"

QString dayKey(QDate localDate)
{
    return QString::asprintf("%04d-%02d-%02d", localDate.year(), localDate.month(), localDate.day());
}

QString dayKey(const QDateTime &instant)
{
    return dayKey(instant.toLocalTime().date());
}

std::optional<QDate> localDateFromDayKey(const QString &key)
{
    // The length is tested first, so the indexes used here and below exist.
    if (key.size() != 10 || key[4] != QLatin1Char('-') || key[7] != QLatin1Char('-'))
        return std::nullopt;
    // Gives -1 at the first character that is not an ASCII digit, so signs and spaces are refused:
    // "+202" is no year.
    auto number = [&key](qsizetype from, qsizetype length) -> int {
        int value = 0;
        for (qsizetype i = from; i < from + length; ++i) {
            const QChar c = key[i];
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return -1;
            value = value * 10 + (c.unicode() - '0');
        }
        return value;
    };
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    if (year < 0 || month < 0 || day < 0)
        return std::nullopt;
    // The fields may be digits and still name no day: "2023-02-30" ends here.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDateTime> dateFromDayKey(const QString &key)
{
    const auto date = localDateFromDayKey(key);
    if (!date)
        return std::nullopt;
    return date->startOfDay(Qt::LocalTime).toUTC();
}

bool startsDayInSomeZone(const QDateTime &start, const QString &day)
{
    const auto date = localDateFromDayKey(day);
    if (!date)
        return false;
    // Positive when the zone is ahead of UTC: midnight at UTC+2 is 22:00 UTC the day before, which
    // gives two hours.
    const qint64 aheadOfUtc = start.msecsTo(QDateTime(*date, QTime(0, 0), Qt::UTC));
    constexpr qint64 quarterHour = 15 * 60 * 1000;
    // The bounds are in quarter hours, four to the hour. An offset of 5 h 30 min passes as 22 of
    // them; 5 h 20 min leaves a remainder.
    return aheadOfUtc % quarterHour == 0 && aheadOfUtc >= -12 * 4 * quarterHour && aheadOfUtc <= 14 * 4 * quarterHour;
}
