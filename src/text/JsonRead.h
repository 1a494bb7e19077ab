#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>
#include <type_traits>
#include <utility>

// Strict reads of one JSON value: none when the value is missing or of another kind. Every reader
// of JSON (settings, wire types, backups) converts values through these.
namespace JsonRead {

// A whole number within the signed 64-bit range, exact beyond 2^53 when the text held an integer.
std::optional<qint64> int64(const QJsonValue &value);

// A whole number within the range of `Integer`.
template <typename Integer>
std::optional<Integer> integer(const QJsonValue &value)
{
    static_assert(std::is_integral_v<Integer> && sizeof(Integer) <= sizeof(qint64)
                  && !(std::is_unsigned_v<Integer> && sizeof(Integer) == sizeof(qint64)));
    const auto whole = int64(value);
    if (!whole || !std::in_range<Integer>(*whole))
        return std::nullopt;
    return Integer(*whole);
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
