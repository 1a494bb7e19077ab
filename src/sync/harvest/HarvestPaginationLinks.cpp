/*
 * Takes the address of the next page from a reply's links, if present.
 */
#include "HarvestPaginationLinks.h"

#include "net/JsonObjectReader.h"

HarvestPaginationLinks HarvestPaginationLinks::fromJson(const QJsonValue &value)
{
    const JsonObjectReader json(value, "HarvestPaginationLinks");
    return {json.optionalString("next")};
}
