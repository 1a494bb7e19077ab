/*
 * Decodes the body by parsing the root object once, then reading each nested object through a
 * reader of its own.
 */
#include "MeResponse.h"

#include "net/JsonObjectReader.h"

MeResponse MeResponse::decode(const QByteArray &body)
{
    const JsonObjectReader json(JsonObjectReader::parse(body, "MeResponse"), "MeResponse");
    MeResponse me;
    const JsonObjectReader user(json.value("user"), "User");
    // Filled by position, so the order must match the struct's members: swapping name and email,
    // both QString, would still compile.
    me.user = {user.int64("id"), user.string("name"), user.string("email")};
    const JsonObjectReader organization(json.value("organization"), "Org");
    me.organization = {organization.string("id"), organization.string("name")};
    me.role = json.string("role");
    const JsonObjectReader permissions(json.value("permissions"), "Permissions");
    me.permissions = {permissions.boolean("editClients"), permissions.boolean("editProjects"),
                      permissions.boolean("editTasks")};
    return me;
}
