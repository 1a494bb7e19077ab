/*
 * Reads one account from JSON; the values follow the struct's field order.
 */
#include "HarvestAccount.h"

#include "net/JsonObjectReader.h"

HarvestAccount HarvestAccount::fromJson(const QJsonValue &value)
{
    const JsonObjectReader json(value, "HarvestAccount");
    return {json.int64("id"), json.string("name"), json.string("product")};
}
