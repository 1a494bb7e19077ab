/*
 * Reads and writes the reference in wire keys, converting the keys first or last when the caller
 * uses field names.
 */
#include "HarvestExternalReference.h"

#include "net/JsonObjectReader.h"

HarvestExternalReference HarvestExternalReference::fromJson(const QJsonValue &value, HarvestKeyStyle style)
{
    const JsonObjectReader json(style == HarvestKeyStyle::wire ? value : HarvestKeys::toWire(value),
                                "HarvestExternalReference");
    // Only the permalink may be absent; the other three texts are required.
    return {json.string("id"), json.string("group_id"), json.string("account_id"), json.optionalString("permalink")};
}

QJsonObject HarvestExternalReference::toJson(HarvestKeyStyle style) const
{
    QJsonObject object{
        {QStringLiteral("id"), id}, {QStringLiteral("group_id"), groupId}, {QStringLiteral("account_id"), accountId}};
    // An absent permalink leaves its key out instead of writing null.
    if (permalink)
        object.insert(QStringLiteral("permalink"), *permalink);
    return style == HarvestKeyStyle::wire ? object : HarvestKeys::toFieldNames(object).toObject();
}
