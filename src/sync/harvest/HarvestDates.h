#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <optional>

// An ISO 8601 internet date-time with or without fractional seconds.
std::optional<QDateTime> parseHarvestTimestamp(const std::optional<QString> &text);

// A spent date ("yyyy-MM-dd") with a clock time ("9:05am", "12:30PM", "17:30", "8:05") in the zone; a time the
// zone skips moves to the next existing time, a repeated one takes its first occurrence.
std::optional<QDateTime> harvestDate(const QString &day, const std::optional<QString> &time, const QTimeZone &timeZone);

// "9:05AM" style text of an instant in the zone, as Harvest's twelve-hour clock writes it.
QString harvestTwelveHourText(const QDateTime &instant, const QTimeZone &timeZone);
// "yyyy-MM-dd" of an instant in the zone.
QString harvestDayText(const QDateTime &instant, const QTimeZone &timeZone);
