/*
 * Converts the held scalar to a QJsonValue by visiting the variant, with separate compile-time
 * branches for null and for doubles.
 */
#include "JSONValue.h"

#include "net/JsonEncodingError.h"

#include <cmath>

QJsonValue JSONValue::toJson(const QString &field) const
{
    return std::visit(
        [&field](const auto &value) -> QJsonValue {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
                return QJsonValue(QJsonValue::Null);
            } else if constexpr (std::is_same_v<T, double>) {
                // Only a double can be non-finite: 1.5 passes, while an infinity throws before any
                // JSON value is built.
                if (!std::isfinite(value))
                    throw JsonEncodingError::notANumber(field);
                return QJsonValue(value);
            } else {
                return QJsonValue(value);
            }
        },
        m_value);
}
