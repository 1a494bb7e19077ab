#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <optional>

// Dates inside JSON are seconds since 2001-01-01 00:00:00 UTC.
inline constexpr qint64 referenceDateUnixSeconds = 978307200;

double secondsSinceReferenceDate(const QDateTime &instant);
QDateTime dateFromSecondsSinceReferenceDate(double seconds);

QJsonValue jsonFromDate(const QDateTime &instant);
// None for anything but a finite number.
std::optional<QDateTime> dateFromJson(const QJsonValue &value);
