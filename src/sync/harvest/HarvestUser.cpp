/*
 * Reads a user from a reply body or from a value inside a larger reply, and picks the text to show
 * for them.
 */
#include "HarvestUser.h"

#include "net/JsonObjectReader.h"

#include <QStringList>

QString HarvestUser::displayName() const
{
    QStringList parts;
    if (!firstName.isEmpty())
        parts.append(firstName);
    if (!lastName.isEmpty())
        parts.append(lastName);
    return parts.isEmpty() ? email : parts.join(QLatin1Char(' '));
}

HarvestUser HarvestUser::fromJson(const QJsonValue &value)
{
    const JsonObjectReader json(value, "HarvestUser");
    // Filled by position, so the order must follow the fields of the struct; swapped names would
    // still compile.
    return {json.int64("id"), json.string("first_name"), json.string("last_name"), json.string("email"),
            json.optionalString("timezone")};
}

HarvestUser HarvestUser::decode(const QByteArray &body)
{
    return fromJson(JsonObjectReader::parse(body, "HarvestUser"));
}
