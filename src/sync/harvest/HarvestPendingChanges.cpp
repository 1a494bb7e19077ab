/*
 * Remembers which field groups of an entry have changed since Harvest last confirmed them, and
 * uses those marks to merge with a remote version and to limit an update to what changed. Local
 * edits feed record(), and encoded() and decode() carry the marks through storage. Merging and
 * patching ask only whether a group is marked; the values come from the writes passed in, not from
 * the stored base.
 */
#include "HarvestPendingChanges.h"

#include "net/JsonObjectReader.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Day, start and end are compared as one group, so moving only the end marks the whole time as
// changed.
HarvestPendingChanges::TimeRange rangeOf(const HarvestTimeEntryWrite &write)
{
    return {write.spentDate, write.startedTime, write.endedTime};
}

HarvestPendingChanges::Assignment assignmentOf(const HarvestTimeEntryWrite &write)
{
    return {write.projectId, write.taskId};
}

} // namespace

void HarvestPendingChanges::record(const HarvestTimeEntryWrite &before, const HarvestTimeEntryWrite &after)
{
    // The base is set only once. Notes going from "a" to "b" store "a"; a further change to "c"
    // still keeps "a"; going back to "a" then clears the mark below.
    if (before.notes != after.notes && !notes)
        notes = before.notes;
    if (assignmentOf(before) != assignmentOf(after) && !assignment)
        assignment = assignmentOf(before);
    if (rangeOf(before) != rangeOf(after) && !time)
        time = rangeOf(before);

    // A mark set just above survives this check, since its base differs from the later write. Only
    // a change that returns to its base is dropped.
    if (notes == after.notes)
        notes.reset();
    if (assignment == assignmentOf(after))
        assignment.reset();
    if (time == rangeOf(after))
        time.reset();
}

HarvestTimeEntryWrite HarvestPendingChanges::merged(const HarvestTimeEntryWrite &local,
                                                    const HarvestTimeEntryWrite &remote) const
{
    HarvestTimeEntryWrite write;
    // Project and task come from the same side, so a task is not paired with a project from the
    // other version.
    const HarvestTimeEntryWrite &assignmentSource = assignment ? local : remote;
    write.projectId = assignmentSource.projectId;
    write.taskId = assignmentSource.taskId;
    const HarvestTimeEntryWrite &timeSource = time ? local : remote;
    write.spentDate = timeSource.spentDate;
    write.startedTime = timeSource.startedTime;
    write.endedTime = timeSource.endedTime;
    write.notes = notes ? local.notes : remote.notes;
    return write;
}

QByteArray HarvestPendingChanges::encoded() const
{
    QJsonObject object;
    if (notes)
        object.insert(QStringLiteral("notes"), *notes);
    if (assignment) {
        object.insert(QStringLiteral("assignment"), QJsonObject{{QStringLiteral("projectID"), assignment->projectID},
                                                                {QStringLiteral("taskID"), assignment->taskID}});
    }
    if (time) {
        // The day is always written, because decode() requires it whenever the group is present;
        // start and end may be missing.
        QJsonObject range{{QStringLiteral("day"), time->day}};
        if (time->start)
            range.insert(QStringLiteral("start"), *time->start);
        if (time->end)
            range.insert(QStringLiteral("end"), *time->end);
        object.insert(QStringLiteral("time"), range);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

HarvestPendingChanges HarvestPendingChanges::decode(const QByteArray &data)
{
    const JsonObjectReader reader(JsonObjectReader::parse(data, "HarvestPendingChanges"), "HarvestPendingChanges");
    HarvestPendingChanges changes;
    changes.notes = reader.optionalString("notes");
    if (reader.hasValue("assignment")) {
        const JsonObjectReader ids(reader.value("assignment"), "HarvestPendingChanges.Assignment");
        changes.assignment = Assignment{ids.int64("projectID"), ids.int64("taskID")};
    }
    if (reader.hasValue("time")) {
        const JsonObjectReader range(reader.value("time"), "HarvestPendingChanges.TimeRange");
        changes.time = TimeRange{range.string("day"), range.optionalString("start"), range.optionalString("end")};
    }
    return changes;
}

HarvestTimeEntryPatch HarvestPendingChanges::patch(const HarvestTimeEntryWrite &write,
                                                   const std::optional<HarvestPendingChanges> &changes)
{
    HarvestTimeEntryPatch patch;
    // Missing changes and empty changes differ: without a value every group is sent, while a value
    // with no marks sets none of them.
    if (!changes || changes->assignment) {
        patch.projectId = write.projectId;
        patch.taskId = write.taskId;
    }
    if (!changes || changes->time) {
        patch.spentDate = write.spentDate;
        patch.startedTime = write.startedTime;
        patch.endedTime = write.endedTime;
    }
    if (!changes || changes->notes)
        patch.notes = write.notes;
    return patch;
}
