/*
 * Builds the field maps that pushed upserts carry and merges kept references into them. Small
 * helpers turn ids, instants and optional values into `JSONValue`s, with an explicit null where a
 * value is absent. Each stored class has its own `pushData`, and the `Record` overload picks among
 * them by run-time type. `withKeptReferences` works on such a finished map, field by field.
 */
#include "ServerPushData.h"

#include "ServerDates.h"
#include "model/StoredBreak.h"
#include "model/StoredClient.h"
#include "model/StoredDayOff.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "model/StoredTevraPendingReference.h"
#include "text/UuidText.h"

namespace {

// Only a missing value becomes null; a text that is present but empty still goes out as a string.
JSONValue text(const std::optional<QString> &value)
{
    return value ? JSONValue::string(*value) : JSONValue::null();
}

JSONValue uuid(const QUuid &id)
{
    return JSONValue::string(uuidUpper(id));
}

// An unset relation is a null pointer and goes out as null, which `withKeptReferences` reads as a
// field that names nothing.
template <typename T>
JSONValue idOf(const std::shared_ptr<T> &record)
{
    return record ? uuid(record->id()) : JSONValue::null();
}

JSONValue instant(const std::optional<QDateTime> &value)
{
    return value ? JSONValue::string(serverDateText(*value)) : JSONValue::null();
}

} // namespace

QMap<QString, JSONValue> pushData(const StoredClient &client)
{
    return {{QStringLiteral("id"), uuid(client.id())},
            {QStringLiteral("name"), JSONValue::string(client.name())},
            {QStringLiteral("code"), text(client.code())}};
}

QMap<QString, JSONValue> pushData(const StoredProject &project)
{
    return {{QStringLiteral("id"), uuid(project.id())},
            {QStringLiteral("clientId"), idOf(project.client())},
            {QStringLiteral("name"), JSONValue::string(project.name())},
            {QStringLiteral("code"), text(project.code())},
            {QStringLiteral("colorHex"), text(project.colorHex())},
            {QStringLiteral("isActive"), JSONValue::boolean(project.isActive())}};
}

QMap<QString, JSONValue> pushData(const StoredTask &task)
{
    return {{QStringLiteral("id"), uuid(task.id())},
            {QStringLiteral("projectId"), idOf(task.project())},
            {QStringLiteral("name"), JSONValue::string(task.name())}};
}

// A missing duration goes out as 0, in line with `EntryDTO`, where `seconds` is not optional; a
// missing start or end goes out as null.
QMap<QString, JSONValue> pushData(const StoredEntry &entry)
{
    return {{QStringLiteral("id"), uuid(entry.id())},
            {QStringLiteral("projectId"), idOf(entry.project())},
            {QStringLiteral("taskId"), idOf(entry.task())},
            {QStringLiteral("spentDate"), JSONValue::string(entry.spentDate())},
            {QStringLiteral("startedAt"), instant(entry.startedAt())},
            {QStringLiteral("endedAt"), instant(entry.endedAt())},
            {QStringLiteral("isRunning"), JSONValue::boolean(entry.isRunning())},
            {QStringLiteral("seconds"), JSONValue::integer(entry.durationSeconds().value_or(0))},
            {QStringLiteral("notes"), text(entry.notes())},
            {QStringLiteral("fromHome"), JSONValue::boolean(entry.fromHome())}};
}

QMap<QString, JSONValue> pushData(const StoredBreak &breakRecord)
{
    return {{QStringLiteral("id"), uuid(breakRecord.id())},
            {QStringLiteral("spentDate"), JSONValue::string(breakRecord.spentDate())},
            {QStringLiteral("startedAt"), instant(breakRecord.startedAt())},
            {QStringLiteral("endedAt"), instant(breakRecord.endedAt())},
            {QStringLiteral("notes"), text(breakRecord.notes())},
            {QStringLiteral("kind"), JSONValue::string(breakRecord.kindRaw())}};
}

QMap<QString, JSONValue> pushData(const StoredDayOff &dayOff)
{
    // The test below asks the optional, not the number: a stored 0 goes out as 0, and only a
    // missing value as null.
    const auto seconds = dayOff.secondsOff();
    return {{QStringLiteral("id"), uuid(dayOff.id())},
            {QStringLiteral("date"), JSONValue::string(dayOff.date())},
            {QStringLiteral("secondsOff"), seconds ? JSONValue::integer(*seconds) : JSONValue::null()}};
}

// Each call passes the concrete type, so overload resolution leaves this function. A new stored
// class needs both a branch and an overload of its own: without the branch it gives an empty map,
// and without the overload the call would come back here endlessly.
QMap<QString, JSONValue> pushData(const Record &record)
{
    if (const auto *client = dynamic_cast<const StoredClient *>(&record))
        return pushData(*client);
    if (const auto *project = dynamic_cast<const StoredProject *>(&record))
        return pushData(*project);
    if (const auto *task = dynamic_cast<const StoredTask *>(&record))
        return pushData(*task);
    if (const auto *entry = dynamic_cast<const StoredEntry *>(&record))
        return pushData(*entry);
    if (const auto *breakRecord = dynamic_cast<const StoredBreak *>(&record))
        return pushData(*breakRecord);
    if (const auto *dayOff = dynamic_cast<const StoredDayOff *>(&record))
        return pushData(*dayOff);
    return {};
}

// Changes `data` in place and only reports the replaced references; it does not delete them. For
// example, an entry names project P1 while P2 and task T are kept: P1 stays, P2 is replaced, and T
// is replaced with it, so both references are returned.
QList<std::shared_ptr<StoredTevraPendingReference>>
withKeptReferences(QMap<QString, JSONValue> &data, SyncRecordKind kind,
                   const std::function<std::shared_ptr<StoredTevraPendingReference>(const QString &field)> &kept,
                   const QSet<QUuid> &deletedHere)
{
    QList<std::shared_ptr<StoredTevraPendingReference>> replaced;
    bool projectChosen = false;
    // `projectId` has to come before `taskId`, because the task's test reads `projectChosen`.
    for (const QString &name : {QStringLiteral("clientId"), QStringLiteral("projectId"), QStringLiteral("taskId")}) {
        // Kinds whose data has none of the three fields, such as clients and breaks, pass through
        // unchanged.
        const auto reference = data.contains(name) ? kept(name) : nullptr;
        if (!reference)
            continue;
        const JSONValue held = reference->clearsOnServer() ? JSONValue::null() : uuid(reference->targetID());
        const JSONValue &named = data.value(name);
        // A task waiting here under its old project: the user's move dropped the kept one when recorded.
        const bool waitsUnder =
            kind == SyncRecordKind::task && name == QLatin1String("projectId") && !reference->clearsOnServer();
        // With P1 kept, a field that is null or names P1 is no choice, while P2 is one. Where the
        // server is to clear the field, `held` is null and a named record of any id counts as
        // chosen.
        const bool chosen = !named.isNull() && named != held && !waitsUnder;
        if (chosen || deletedHere.contains(reference->targetID())
            || (name == QLatin1String("taskId") && projectChosen)) {
            // Also set when the kept project falls away because it was deleted here, so the task
            // kept with it goes too.
            projectChosen = projectChosen || name == QLatin1String("projectId");
            replaced.append(reference);
        } else {
            // This can overwrite a named value: a task waiting under P1 with P2 kept goes out
            // under P2.
            data.insert(name, held);
        }
    }
    return replaced;
}
