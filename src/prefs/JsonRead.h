#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <cmath>
#include <limits>
#include <optional>

// Strict reads of one JSON field: none when the value is missing or of another kind.
// Integers must be whole numbers within the target's range.
namespace JsonRead {

template <typename Integer>
std::optional<Integer> integer(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d))
        return std::nullopt;
    // The upper bound is 2^digits, exclusive: the largest value itself may not be exact as a double.
    if (d < double(std::numeric_limits<Integer>::lowest())
        || d >= std::ldexp(1.0, std::numeric_limits<Integer>::digits))
        return std::nullopt;
    return Integer(d);
}

inline std::optional<double> number(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

inline std::optional<QString> string(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

inline std::optional<bool> boolean(const QJsonValue &value)
{
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

} // namespace JsonRead
