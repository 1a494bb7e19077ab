/*
 * Decodes the company reply, reading just the one setting from its JSON object.
 */
#include "HarvestCompany.h"

#include "net/JsonObjectReader.h"

HarvestCompany HarvestCompany::decode(const QByteArray &body)
{
    const JsonObjectReader json(JsonObjectReader::parse(body, "HarvestCompany"), "HarvestCompany");
    return {json.boolean("wants_timestamp_timers")};
}
