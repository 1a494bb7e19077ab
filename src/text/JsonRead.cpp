#include "JsonRead.h"

std::optional<qint64> JsonRead::int64(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // Two fallbacks tell a real value from one that is no whole 64-bit number (a fraction, out of range).
    const qint64 whole = value.toInteger(0);
    if (whole != value.toInteger(1))
        return std::nullopt;
    return whole;
}
