/*
 * Converts between instants and seconds from the reference date by way of whole milliseconds since
 * the Unix epoch.
 */
#include "JsonDate.h"

#include <cmath>

double secondsSinceReferenceDate(const QDateTime &instant)
{
    // Dividing by 1000.0 keeps the milliseconds as a fraction; instants before the reference date
    // come out negative.
    return double(instant.toMSecsSinceEpoch() - referenceDateUnixSeconds * 1000) / 1000.0;
}

QDateTime dateFromSecondsSinceReferenceDate(double seconds)
{
    // Rounded because most decimal fractions have no exact binary form, and cutting could lose a
    // millisecond.
    const auto ms = qint64(std::llround(seconds * 1000.0)) + referenceDateUnixSeconds * 1000;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

QJsonValue jsonFromDate(const QDateTime &instant)
{
    return secondsSinceReferenceDate(instant);
}

std::optional<QDateTime> dateFromJson(const QJsonValue &value)
{
    // A number written as a string is refused as well.
    if (!value.isDouble())
        return std::nullopt;
    const double seconds = value.toDouble();
    // Beyond ±10,000 years the millisecond count would overflow.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 3.0e11)
        return std::nullopt;
    return dateFromSecondsSinceReferenceDate(seconds);
}
