#include "JSONValue.h"

#include <cmath>

QJsonValue JSONValue::toJson() const
{
    return std::visit(
        [](const auto &value) -> QJsonValue {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>)
                return QJsonValue(QJsonValue::Null);
            else if constexpr (std::is_same_v<T, double>)
                // JSON has no NaN or infinity; null is the honest stand-in.
                return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
            else
                return QJsonValue(value);
        },
        m_value);
}
