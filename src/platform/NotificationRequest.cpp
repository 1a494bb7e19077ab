/*
 * Converts a request to JSON and back, with the date as UTC text to the millisecond. Reading is
 * strict: one missing or mistyped field rejects the whole entry, so a caller does not get a
 * half-filled request.
 */
#include "NotificationRequest.h"

#include <QJsonObject>

// An undated request gets null as its date, which fromJson() refuses, so only dated ones survive
// the round trip.
QJsonValue NotificationRequest::toJson() const
{
    return QJsonObject{
        {QStringLiteral("identifier"), identifier},
        {QStringLiteral("title"), title},
        {QStringLiteral("body"), body},
        {QStringLiteral("playsSound"), playsSound},
        {QStringLiteral("date"), date ? date->toUTC().toString(Qt::ISODateWithMs) : QJsonValue()},
    };
}

std::optional<NotificationRequest> NotificationRequest::fromJson(const QJsonValue &json)
{
    // JSON that is not an object becomes an empty object here, and its absent fields then fail the
    // checks below.
    const QJsonObject object = json.toObject();
    const QJsonValue identifier = object.value(QStringLiteral("identifier"));
    const QJsonValue title = object.value(QStringLiteral("title"));
    const QJsonValue body = object.value(QStringLiteral("body"));
    const QJsonValue sound = object.value(QStringLiteral("playsSound"));
    const QJsonValue dateText = object.value(QStringLiteral("date"));
    if (!identifier.isString() || identifier.toString().isEmpty() || !title.isString() || !body.isString()
        || !sound.isBool() || !dateText.isString())
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(dateText.toString(), Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return NotificationRequest{identifier.toString(), title.toString(), body.toString(), sound.toBool(), date.toUTC()};
}
