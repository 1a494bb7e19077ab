#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// A calendar day in the current time zone as "yyyy-MM-dd": the stored form of every day-bound record.
QString dayKey(const QDateTime &instant);
QString dayKey(QDate localDate);

// The start (local midnight, or the first existing time of that day) of the day a key names, in UTC.
std::optional<QDateTime> dateFromDayKey(const QString &key);

// Strict "yyyy-MM-dd" reading of a day key into its local date.
std::optional<QDate> localDateFromDayKey(const QString &key);

// Whether `start` is the first moment of `day` in some time zone: the clock carried a run over at that
// zone's midnight, and the user may have moved to another zone since. Zones lie whole quarter hours
// from UTC, from 12 h behind it to 14 h ahead.
bool startsDayInSomeZone(const QDateTime &start, const QString &day);

// A part of a run the clock carried over midnight is made within this after that midnight when it
// noticed the new day on time; made later, it noticed the day late (at a launch, after an answer).
constexpr qint64 carriedOverWithinSeconds = 120;
