/*
 * Converts between Harvest's day and clock texts and instants. harvestDate reads a day with a
 * 12-hour or 24-hour time in a given zone, and the two text functions go the other way, moving the
 * instant into the zone before taking its time or date. Text that cannot be read gives no value
 * instead of a guess.
 */
#include "HarvestDates.h"

#include "time/DayKey.h"
#include "time/Iso8601.h"
#include "time/LocalDateTime.h"

#include <QRegularExpression>

namespace {

// "h:mma": one or two hour digits 1–12, two minute digits, "am" or "pm" (already lower-cased).
std::optional<QTime> twelveHourTime(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d{2})(am|pm)$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    // Hour 0 is refused here, so "0:30am" fails, as does "13:00pm".
    if (hour < 1 || hour > 12 || minute > 59)
        return std::nullopt;
    const bool pm = match.captured(3) == QLatin1String("pm");
    // The remainder turns 12 into 0 before the half-day is added: 12:30am gives 0:30, 12:30pm
    // gives 12:30 and 1:05pm gives 13:05.
    return QTime(hour % 12 + (pm ? 12 : 0), minute);
}

// "HH:mm": one or two hour digits 0–23 (Harvest writes "8:05" too), two minute digits.
std::optional<QTime> twentyFourHourTime(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    if (hour > 23 || minute > 59)
        return std::nullopt;
    return QTime(hour, minute);
}

} // namespace

std::optional<QDateTime> parseHarvestTimestamp(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return parseInternetDateTime(*text, FractionalSeconds::allowed);
}

std::optional<QDateTime> harvestDate(const QString &day, const std::optional<QString> &time, const QTimeZone &timeZone)
{
    const auto date = localDateFromDayKey(day);
    if (!date || !time)
        return std::nullopt;
    // The patterns expect no outer spaces and lower-case letters, so " 8:05AM " becomes "8:05am"
    // first.
    const QString clock = time->trimmed().toLower();
    auto parsed = twelveHourTime(clock);
    // The order does not affect the result: one pattern requires am or pm, the other allows
    // neither.
    if (!parsed)
        parsed = twentyFourHourTime(clock);
    if (!parsed)
        return std::nullopt;
    return resolveDateTime(*date, *parsed, timeZone);
}

QString harvestTwelveHourText(const QDateTime &instant, const QTimeZone &timeZone)
{
    const QTime time = instant.toTimeZone(timeZone).time();
    // Hours 0 and 12 both show as 12, so 00:05 gives "12:05AM" and 13:05 gives "1:05PM".
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2%3")
        .arg(hour)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString harvestDayText(const QDateTime &instant, const QTimeZone &timeZone)
{
    // The zone decides the day: 23:30 UTC on 1 March is already 2 March at UTC+2.
    return dayKey(instant.toTimeZone(timeZone).date());
}
