// The two encodings of a repair journal event.
#include "HarvestRepairLog.h"

#include "net/JsonObjectReader.h"
#include "text/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace HarvestRepairJson;

// Builds the one structure behind both encodings. The form changes only how dates are written, so
// it is passed on to the retry data, while the time entries and the local write take the
// field-name key style either way.
QJsonObject HarvestRepairLog::Event::toJson(HarvestRepairDateForm form) const
{
    QJsonArray recordArray;
    for (const auto &record : records)
        recordArray.append(record.toJson(HarvestKeyStyle::fieldNames));
    QJsonObject object{{QStringLiteral("timestamp"), date(timestamp, form)},
                       {QStringLiteral("operationID"), uuidUpper(operationID)},
                       {QStringLiteral("profileID"), uuidUpper(profileID)},
                       {QStringLiteral("localID"), uuidUpper(localID)},
                       {QStringLiteral("phase"), phase},
                       {QStringLiteral("records"), recordArray}};
    // Optional parts get a key only when they are set, which fromPendingFile reads back as absent.
    if (survivorID)
        object.insert(QStringLiteral("survivorID"), *survivorID);
    if (localWrite)
        object.insert(QStringLiteral("localWrite"), localWrite->toJson(HarvestKeyStyle::fieldNames));
    if (detail)
        object.insert(QStringLiteral("detail"), *detail);
    if (retry)
        object.insert(QStringLiteral("retry"), retry->toJson(form));
    return object;
}

QByteArray HarvestRepairLog::Event::logLine() const
{
    // QJsonObject keeps its keys sorted, nested objects included.
    return QJsonDocument(toJson(HarvestRepairDateForm::logLine)).toJson(QJsonDocument::Compact);
}

QByteArray HarvestRepairLog::Event::pendingFileBytes() const
{
    // Uses the date form that keeps milliseconds, so an event read back compares equal to the one
    // saved.
    return QJsonDocument(toJson(HarvestRepairDateForm::pendingFile)).toJson(QJsonDocument::Compact);
}

// Reads what pendingFileBytes wrote. A journal line does not pass, because its timestamp is text
// and readDate wants a number of seconds.
HarvestRepairLog::Event HarvestRepairLog::Event::fromPendingFile(const QByteArray &bytes)
{
    const QJsonValue value = JsonObjectReader::parse(bytes, "HarvestRepairLog.Event");
    const JsonObjectReader json(value, "HarvestRepairLog.Event");
    const QJsonObject object = value.toObject();
    Event event;
    event.timestamp = readDate(json.value("timestamp"), "timestamp");
    event.operationID = readUuid(json.value("operationID"), "operationID");
    event.profileID = readUuid(json.value("profileID"), "profileID");
    event.localID = readUuid(json.value("localID"), "localID");
    event.phase = json.string("phase");
    event.survivorID = json.optionalInt64("survivorID");
    // The key style here and for the local write must stay the one toJson uses, or the nested keys
    // no longer match.
    for (const auto &record : json.array("records"))
        event.records.append(HarvestTimeEntry::fromJson(record, HarvestKeyStyle::fieldNames));
    // Tested first because the nested decoder expects a real value, whereas a missing or null
    // local write simply leaves the optional empty.
    if (json.hasValue("localWrite"))
        event.localWrite = HarvestTimeEntryWrite::fromJson(object.value("localWrite"), HarvestKeyStyle::fieldNames);
    event.detail = json.optionalString("detail");
    if (json.hasValue("retry"))
        event.retry = HarvestRepairRetry::fromJson(object.value("retry"));
    return event;
}
