/*
 * Turns elements of the server's changes feed into typed records. Each `fromJson` wraps its
 * element in a `JsonObjectReader` labelled with the record's `typeName`, lets `readCommon` fill
 * the shared base fields, then reads the fields of its own kind. Plain getters fill bare members,
 * and `optional` getters fill members that may stay without a value.
 */
#include "ServerFeedRecords.h"

#include "net/JsonObjectReader.h"

namespace {

// Takes the record as its base by reference, so one reader fills the head of each derived type in
// place, for live records and tombstones alike.
void readCommon(const JsonObjectReader &json, FeedRecordCommon &record)
{
    record.id = json.string("id");
    record.rev = json.int64("rev");
    record.deletedAt = json.optionalString("deletedAt");
    record.createdAt = json.optionalString("createdAt");
    record.updatedAt = json.optionalString("updatedAt");
}

} // namespace

ClientDTO ClientDTO::fromJson(const QJsonValue &value)
{
    const JsonObjectReader json(value, typeName);
    ClientDTO record;
    readCommon(json, record);
    record.name = json.string("name");
    record.code = json.optionalString("code");
    return record;
}

ProjectDTO ProjectDTO::fromJson(const QJsonValue &value)
{
    const JsonObjectReader json(value, typeName);
    ProjectDTO record;
    readCommon(json, record);
    record.clientId = json.optionalString("clientId");
    record.name = json.string("name");
    record.code = json.optionalString("code");
    record.colorHex = json.optionalString("colorHex");
    // Replaces the member's default of true, which is left only to a record built without JSON.
    record.isActive = json.boolean("isActive");
    return record;
}

TaskDTO TaskDTO::fromJson(const QJsonValue &value)
{
    const JsonObjectReader json(value, typeName);
    TaskDTO record;
    readCommon(json, record);
    record.projectId = json.optionalString("projectId");
    record.name = json.string("name");
    return record;
}

EntryDTO EntryDTO::fromJson(const QJsonValue &value)
{
    const JsonObjectReader json(value, typeName);
    EntryDTO record;
    readCommon(json, record);
    record.projectId = json.optionalString("projectId");
    record.taskId = json.optionalString("taskId");
    record.spentDate = json.string("spentDate");
    record.startedAt = json.optionalString("startedAt");
    record.endedAt = json.optionalString("endedAt");
    record.isRunning = json.boolean("isRunning");
    record.seconds = json.int64("seconds");
    record.notes = json.optionalString("notes");
    // Keeps three states, so an entry that says nothing differs from one that says false.
    record.fromHome = json.optionalBoolean("fromHome");
    return record;
}

BreakDTO BreakDTO::fromJson(const QJsonValue &value)
{
    const JsonObjectReader json(value, typeName);
    BreakDTO record;
    readCommon(json, record);
    record.spentDate = json.string("spentDate");
    record.startedAt = json.optionalString("startedAt");
    record.endedAt = json.optionalString("endedAt");
    record.notes = json.optionalString("notes");
    record.kind = json.optionalString("kind");
    return record;
}

DayOffDTO DayOffDTO::fromJson(const QJsonValue &value)
{
    const JsonObjectReader json(value, typeName);
    DayOffDTO record;
    // Each read fills a field of its own, so reading this one ahead of the common fields does not
    // change the record.
    record.secondsOff = json.optionalInt64("secondsOff");
    readCommon(json, record);
    record.date = json.string("date");
    return record;
}
