// Which field groups of a linked entry wait for the push, the update built from them, and the
// archive of a remote entry the duplicate repair replaces.
#include "HarvestCatalogueIndex.h"
#include "HarvestDates.h"
#include "HarvestDuplicateIdentity.h"
#include "HarvestReconciliationDates.h"
#include "HarvestSyncError.h"
#include "HarvestSyncProvider.h"

#include "model/StoredEntry.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredProject.h"
#include "model/StoredRecoverableEntry.h"
#include "model/StoredTask.h"
#include "net/JsonDecodingError.h"
#include "platform/store/StoreContext.h"
#include "prefs/Log.h"

// Keeps, on each link, which groups of an entry's fields were edited here and not yet sent, and
// builds the next update from them. A save compares the stored entry with the edited one and adds
// the difference to the link; the push decodes it and merges it with Harvest's current copy.
// Absent data and an encoded empty set differ: on a link that is due, the first means the whole
// entry goes, the second that a create was sent and nothing has been edited since. The archive
// function stands apart and only turns a remote entry into a recoverable one.
std::optional<HarvestPendingChanges> HarvestSyncProvider::pendingChanges(const StoredHarvestRecordLink &link) const
{
    const auto data = link.pendingChangesData();
    if (!data)
        return std::nullopt;
    return HarvestPendingChanges::decode(*data);
}

// Without recorded changes the local version goes out whole. Otherwise Harvest's values are laid
// beside the local ones for the merge, so a group not edited here need not overwrite what changed
// there. Unreadable data throws from the decoding; pushUpdate clears such data before it calls
// this.
HarvestTimeEntryWrite HarvestSyncProvider::pendingPatch(const StoredEntry &entry, const StoredHarvestRecordLink &link,
                                                        const HarvestTimeEntry &remote) const
{
    const HarvestTimeEntryWrite local = timeEntryWrite(entry, false);
    const auto changes = pendingChanges(link);
    if (!changes)
        return local;
    HarvestTimeEntryWrite remoteWrite;
    remoteWrite.projectId = remote.project.id;
    remoteWrite.taskId = remote.task.id;
    remoteWrite.spentDate = remote.spentDate;
    remoteWrite.startedTime = remote.startedTime;
    remoteWrite.endedTime = remote.endedTime;
    remoteWrite.notes = remote.notes.value_or(QString());
    return changes->merged(local, remoteWrite);
}

// Returns false only when nothing is left to send for an entry Harvest already has. The snapshot
// must still hold the entry as it was before this edit, or both sides of the comparison would be
// equal and the edit would go unrecorded.
bool HarvestSyncProvider::recordPendingChanges(const StoredEntry &entry, StoredHarvestRecordLink &link,
                                               StoreContext &snapshot)
{
    // The whole entry is due already: only its day is listed again. A create sent without an answer
    // records what changes after it.
    if (!link.pendingChangesData() && (!link.remoteID() || link.isDirty())) {
        queuePendingDay(entry.spentDate());
        return true;
    }
    const auto wholeEntryDue = [&] {
        link.setPendingChangesData(std::nullopt);
        queuePendingDay(entry.spentDate());
        return true;
    };

    const auto saved = snapshot.fetch<StoredEntry>(FetchDescriptor(field("id") == entry.id(), {}, 1));
    if (saved.empty())
        return wholeEntryDue();
    HarvestTimeEntryWrite before;
    HarvestTimeEntryWrite after;
    try {
        // Both versions are compared in the form Harvest receives, so a change to a purely local
        // field does not count.
        before = timeEntryWrite(*saved.front(), false);
        after = timeEntryWrite(entry, false);
    } catch (const HarvestSyncError &) {
        // The push meets the same refusal and reports it.
        return wholeEntryDue();
    }
    HarvestPendingChanges changes;
    try {
        changes = pendingChanges(link).value_or(HarvestPendingChanges());
    } catch (const JsonDecodingError &error) {
        // Damaged data must not fail this save and every later one: the whole entry goes instead.
        qCWarning(Log::sync).noquote() << QStringLiteral(
                                              "Pending Harvest changes of %1 do not read, sending the "
                                              "whole entry: %2")
                                              .arg(link.id(), error.logDescription());
        return wholeEntryDue();
    }

    changes.record(before, after);
    // Without a remote id the create still has to be settled, even with nothing changed since.
    if (changes.isEmpty() && link.remoteID()) {
        link.setPendingChangesData(std::nullopt);
        return false;
    }
    queuePendingDay(entry.spentDate());
    // An entry moved from Monday to Tuesday needs both days listed again, the one it left as well.
    queuePendingDay(saved.front()->spentDate());
    link.setPendingChangesData(changes.encoded());
    return true;
}

void HarvestSyncProvider::archiveRemoteEntry(const HarvestTimeEntry &remote, const QUuid &connectionID)
{
    HarvestCatalogueIndex catalogue(context(), connectionID);
    const auto client = catalogue.ensureClient(remote.client.id, remote.client.name);
    const auto project =
        catalogue.ensureProject(remote.project.id, remote.project.name, std::nullopt, client, false, true);
    const auto task = catalogue.ensureTask(remote.task.id, remote.task.name, project, false, true);

    const QTimeZone zone = harvestZone();
    const QUuid localID = HarvestDuplicateIdentity().groupIdentity({remote}, connectionID, zone);
    const auto start = harvestDate(remote.spentDate, remote.startedTime, zone);
    auto end = harvestDate(remote.spentDate, remote.endedTime, zone);
    // Both times are read on the spent date, so 23:30 to 00:15 first ends before it starts; the
    // end then moves to the next day.
    if (start && end && *end < *start)
        end = HarvestReconciliationDates::clockTimeNextDay(remote.spentDate, remote.endedTime, zone);
    const QString day = remoteEntryTimes(remote);
    const qint64 seconds = secondsFromHours(remote.hours);

    // A snapshot only: this entry is never inserted.
    std::shared_ptr<StoredEntry> entry;
    // Without a readable start only the day and duration are kept. A stopped entry without an end
    // gets one from its hours: 09:00 with 1.5 hours ends at 10:30.
    if (!start)
        entry = StoredEntry::initDuration(localID, day, seconds, remote.notes);
    else if (remote.isRunning)
        entry = StoredEntry::initRunning(localID, day, *start, remote.notes);
    else
        entry = StoredEntry::init(localID, day, *start, end ? *end : start->addSecs(seconds), remote.notes);
    entry->setCreatedAt(parseHarvestTimestamp(remote.createdAt).value_or(now()));
    entry->setUpdatedAt(parseHarvestTimestamp(remote.updatedAt).value_or(now()));

    auto contents = RecoverableEntryContents::initFromEntry(*entry);
    // The temporary entry was given no project or task, so the archive takes them from the
    // catalogue records.
    contents.projectID = project->id();
    contents.projectName = project->name();
    contents.taskID = task->id();
    contents.taskName = task->name();
    const auto link = StoredHarvestRecordLink::init(connectionID, HarvestRecordKind::entry, localID, remote.id,
                                                    std::nullopt, false, false);
    StoredRecoverableEntry::archive(*entry, *link, EntryRecoveryReason::duplicateRepair, context(), now(), contents);
}
