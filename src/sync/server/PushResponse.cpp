/*
 * Turns a push reply into results in the order the server listed them.
 */
#include "PushResponse.h"

#include "net/JsonObjectReader.h"

PushResponse PushResponse::decode(const QByteArray &body)
{
    const JsonObjectReader json(JsonObjectReader::parse(body, "PushResponse"), "PushResponse");
    PushResponse response;
    for (const QJsonValue &element : json.array("results")) {
        const JsonObjectReader result(element, "PushResult");
        // The values fill PushResult by position, so their order must match its fields; swapping
        // two optional texts would still compile.
        response.results.append({result.optionalString("clientMutationId"), result.string("status"),
                                 result.optionalString("id"), result.optionalInt64("rev"),
                                 result.optionalString("updatedAt"), result.optionalString("message")});
    }
    return response;
}
