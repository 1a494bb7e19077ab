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
