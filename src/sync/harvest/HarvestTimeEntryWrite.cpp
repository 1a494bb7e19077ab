/*
 * Reads and writes the fields of a new time entry in either key style, and encodes them as a
 * request body. Both directions work on wire keys and translate at the outer edge: before the
 * first read, or after the last insert.
 */
#include "HarvestTimeEntryWrite.h"

#include "net/JsonObjectReader.h"

#include <QJsonDocument>

HarvestTimeEntryWrite HarvestTimeEntryWrite::fromJson(const QJsonValue &value, HarvestKeyStyle style)
{
    const JsonObjectReader json(style == HarvestKeyStyle::wire ? value : HarvestKeys::toWire(value),
                                "HarvestTimeEntryWrite");
    HarvestTimeEntryWrite write;
    write.projectId = json.int64("project_id");
    write.taskId = json.int64("task_id");
    write.spentDate = json.string("spent_date");
    write.startedTime = json.optionalString("started_time");
    write.endedTime = json.optionalString("ended_time");
    // Read as a plain text, not an optional one, to match toJson, which writes the key in each
    // case.
    write.notes = json.string("notes");
    if (json.hasValue("external_reference"))
        write.externalReference = HarvestExternalReference::fromJson(json.value("external_reference"));
    return write;
}

QJsonObject HarvestTimeEntryWrite::toJson(HarvestKeyStyle style) const
{
    QJsonObject object{{QStringLiteral("project_id"), projectId},
                       {QStringLiteral("task_id"), taskId},
                       {QStringLiteral("spent_date"), spentDate},
                       {QStringLiteral("notes"), notes}};
    // Tests the optional, not the text: a start time that is set but empty is still written.
    if (startedTime)
        object.insert(QStringLiteral("started_time"), *startedTime);
    if (endedTime)
        object.insert(QStringLiteral("ended_time"), *endedTime);
    if (externalReference)
        object.insert(QStringLiteral("external_reference"), externalReference->toJson());
    return style == HarvestKeyStyle::wire ? object : HarvestKeys::toFieldNames(object).toObject();
}

// Uses the default style of toJson, so the body has wire keys.
QByteArray HarvestTimeEntryWrite::encoded() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}
