/*
 * Converts a time entry between JSON and its struct, in either of two key styles. The conversions
 * themselves use only wire keys: reading translates other keys to wire keys first, and writing
 * builds a wire object and translates it at the end. Empty optionals leave no key behind on
 * writing. A field added to one direction must be added to the other, or it is lost when an entry
 * is written and read back.
 */
#include "HarvestTimeEntry.h"

#include "net/JsonObjectReader.h"

namespace {

HarvestTimeEntry::Reference readReference(const JsonObjectReader &json, const char *key)
{
    const JsonObjectReader reference(json.value(key), "HarvestTimeEntry.Reference");
    return {reference.int64("id"), reference.string("name")};
}

QJsonObject referenceJson(const HarvestTimeEntry::Reference &reference)
{
    return {{QStringLiteral("id"), reference.id}, {QStringLiteral("name"), reference.name}};
}

// Adds the key only when there is a value, so an empty optional gives no key rather than a null.
// The test is on the optional, not on what it holds: isBilled set to false is still written as
// false, and a rate of 0 as 0.
template <typename T>
void insertOptional(QJsonObject &object, const char *key, const std::optional<T> &value)
{
    if (value)
        object.insert(QLatin1String(key), *value);
}

} // namespace

HarvestTimeEntry HarvestTimeEntry::fromJson(const QJsonValue &value, HarvestKeyStyle style)
{
    // Translating up front lets each lookup below use the wire key, whichever style came in.
    const JsonObjectReader json(style == HarvestKeyStyle::wire ? value : HarvestKeys::toWire(value),
                                "HarvestTimeEntry");
    HarvestTimeEntry entry;
    entry.id = json.int64("id");
    entry.spentDate = json.string("spent_date");
    entry.user = readReference(json, "user");
    entry.client = readReference(json, "client");
    entry.project = readReference(json, "project");
    entry.task = readReference(json, "task");
    if (json.hasValue("external_reference"))
        entry.externalReference = HarvestExternalReference::fromJson(json.value("external_reference"));
    entry.hours = json.number("hours");
    entry.notes = json.optionalString("notes");
    entry.isLocked = json.boolean("is_locked");
    entry.lockedReason = json.optionalString("locked_reason");
    entry.approvalStatus = json.string("approval_status");
    entry.timerStartedAt = json.optionalString("timer_started_at");
    entry.startedTime = json.optionalString("started_time");
    entry.endedTime = json.optionalString("ended_time");
    entry.isRunning = json.boolean("is_running");
    entry.createdAt = json.optionalString("created_at");
    entry.updatedAt = json.string("updated_at");
    entry.isBilled = json.optionalBoolean("is_billed");
    entry.billable = json.optionalBoolean("billable");
    entry.billableRate = json.optionalNumber("billable_rate");
    entry.costRate = json.optionalNumber("cost_rate");
    // Both levels are optional: an entry may have no invoice, or an invoice with an id and no
    // number.
    if (json.hasValue("invoice")) {
        const JsonObjectReader invoice(json.value("invoice"), "HarvestTimeEntry.Invoice");
        entry.invoice = Invoice{invoice.int64("id"), invoice.optionalString("number")};
    }
    return entry;
}

// Leaves the style at its default, so the body must use wire keys.
HarvestTimeEntry HarvestTimeEntry::decode(const QByteArray &body)
{
    return fromJson(JsonObjectReader::parse(body, "HarvestTimeEntry"));
}

QJsonObject HarvestTimeEntry::toJson(HarvestKeyStyle style) const
{
    QJsonObject object{
        {QStringLiteral("id"), id},
        {QStringLiteral("spent_date"), spentDate},
        {QStringLiteral("user"), referenceJson(user)},
        {QStringLiteral("client"), referenceJson(client)},
        {QStringLiteral("project"), referenceJson(project)},
        {QStringLiteral("task"), referenceJson(task)},
        {QStringLiteral("hours"), hours},
        {QStringLiteral("is_locked"), isLocked},
        {QStringLiteral("approval_status"), approvalStatus},
        {QStringLiteral("is_running"), isRunning},
        {QStringLiteral("updated_at"), updatedAt},
    };
    if (externalReference)
        object.insert(QStringLiteral("external_reference"), externalReference->toJson());
    insertOptional(object, "notes", notes);
    insertOptional(object, "locked_reason", lockedReason);
    insertOptional(object, "timer_started_at", timerStartedAt);
    insertOptional(object, "started_time", startedTime);
    insertOptional(object, "ended_time", endedTime);
    insertOptional(object, "created_at", createdAt);
    insertOptional(object, "is_billed", isBilled);
    insertOptional(object, "billable", billable);
    insertOptional(object, "billable_rate", billableRate);
    insertOptional(object, "cost_rate", costRate);
    // An invoice without a number becomes an object holding the id alone, not an entry without an
    // invoice.
    if (invoice) {
        QJsonObject invoiceObject{{QStringLiteral("id"), invoice->id}};
        insertOptional(invoiceObject, "number", invoice->number);
        object.insert(QStringLiteral("invoice"), invoiceObject);
    }
    // Translation has to stay last: a key inserted after it would keep its wire spelling in the
    // other style.
    return style == HarvestKeyStyle::wire ? object : HarvestKeys::toFieldNames(object).toObject();
}
