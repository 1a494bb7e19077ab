// Folding a remote entry that Harvest confirmed back into the local entry and its link.
#include "HarvestCatalogueIndex.h"
#include "HarvestDates.h"
#include "HarvestPullReconciler.h"
#include "HarvestReconciliationDates.h"
#include "HarvestRemoteLockState.h"
#include "HarvestSyncError.h"
#include "HarvestSyncProvider.h"

#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "model/StoredHarvestDurationEntry.h"
#include "model/StoredHarvestRecordLink.h"
#include "platform/store/StoreContext.h"

namespace {

// The end of an entry whose clock times read; an end before the start is on the next day.
std::optional<QDateTime> endAfter(const std::optional<QDateTime> &start, const QString &day,
                                  const std::optional<QString> &endedTime, const QTimeZone &zone)
{
    auto end = harvestDate(day, endedTime, zone);
    // For an entry from 22:00 to 01:30, both times are first read on the same day, so the end
    // falls before the start and is read again on the next day. Equal times are left alone, and a
    // missing start or end skips the step.
    if (start && end && *end < *start)
        end = HarvestReconciliationDates::clockTimeNextDay(day, endedTime, zone);
    return end;
}

// What Harvest holds, in the form of a write.
HarvestTimeEntryWrite remoteWrite(const HarvestTimeEntry &remote)
{
    // Puts the remote entry in the shape timeEntryWrite produces, so HarvestPendingChanges can
    // compare the two group by group. Absent notes become an empty string on both sides and do not
    // count as a change.
    HarvestTimeEntryWrite write;
    write.projectId = remote.project.id;
    write.taskId = remote.task.id;
    write.spentDate = remote.spentDate;
    write.startedTime = remote.startedTime;
    write.endedTime = remote.endedTime;
    write.notes = remote.notes.value_or(QString());
    return write;
}

// Reverses the write form, where absent notes travel as an empty string.
std::optional<QString> notesOrNone(const QString &notes)
{
    return notes.isEmpty() ? std::nullopt : std::optional(notes);
}

} // namespace

void HarvestSyncProvider::applyRemoteLock(const HarvestTimeEntry &remote, StoredHarvestRecordLink &link)
{
    HarvestRemoteLockState::apply(link, remote);
}

// Overwrites the local entry with the remote state and marks its link as settled. Local edits are
// not looked at here, so the caller must have set aside whatever should survive.
void HarvestSyncProvider::applyRemoteEntry(const HarvestTimeEntry &remote, const QString &day, StoredEntry &entry,
                                           StoredHarvestRecordLink &link, HarvestCatalogueIndex &catalogue)
{
    // The order matters: the project is attached to the client found here, and the task to the
    // project.
    const auto client = catalogue.ensureClient(remote.client.id, remote.client.name);
    const auto project =
        catalogue.ensureProject(remote.project.id, remote.project.name, std::nullopt, client, false, true);
    const auto task = catalogue.ensureTask(remote.task.id, remote.task.name, project, false, true);

    const QTimeZone zone = harvestZone();
    const qint64 seconds = secondsFromHours(remote.hours);
    const auto start = harvestDate(day, remote.startedTime, zone);
    const auto end = endAfter(start, day, remote.endedTime, zone);

    entry.setSpentDate(day);
    entry.setProject(project);
    entry.setTask(task);
    entry.setNotes(notesOrNone(remote.notes.value_or(QString())));
    if (remote.isRunning) {
        // The local start is offered only if the local entry is running too; the start of a
        // finished interval says nothing about this timer.
        const auto begin = HarvestReconciliationDates::runningStart(
            remote, start, entry.isRunning() ? entry.startedAt() : std::nullopt, now());
        // Without a usable start the entry can only hold the hours counted so far.
        if (begin)
            entry.setInterval(*begin, std::nullopt);
        else
            entry.setDurationOnly(seconds);
    } else {
        // When Harvest gives no start, the local one is kept. Without an end, the hours supply it:
        // a start at 09:00 with 1.5 hours ends at 10:30. With no start on either side only the
        // duration is stored.
        const auto begin = start ? start : entry.startedAt();
        if (!begin)
            entry.setDurationOnly(seconds);
        else
            entry.setInterval(*begin, end ? *end : begin->addSecs(std::max<qint64>(seconds, 0)));
    }
    if (const auto createdAt = parseHarvestTimestamp(remote.createdAt))
        entry.setCreatedAt(HarvestReconciliationDates::madeAt(entry.createdAt(), *createdAt));
    const auto updatedAt = parseHarvestTimestamp(remote.updatedAt);
    entry.setUpdatedAt(updatedAt.value_or(now()));

    link.setRemoteID(remote.id);
    link.setRemoteUpdatedAt(updatedAt);
    // Local and remote now agree, so nothing is left to push. mergeRemoteEntry sets the flag again
    // when newer edits remain.
    link.setIsDirty(false);
    link.setIsDeletionPending(false);
    applyRemoteLock(remote, link);
}

// Takes in Harvest's answer to a write. editVersion is compared with the entry's current version:
// if equal, the remote state is applied whole; if not, edits made since sentWrite are laid over it
// and stay pending.
void HarvestSyncProvider::mergeRemoteEntry(const HarvestTimeEntry &remote, const QString &day,
                                           StoredHarvestRecordLink &link, int editVersion,
                                           HarvestCatalogueIndex &catalogue,
                                           const std::optional<HarvestTimeEntryWrite> &sentWrite)
{
    // Set before any early return, since even an entry deleted meanwhile needs the remote id for
    // its own deletion.
    link.setRemoteID(remote.id);
    link.setRemoteUpdatedAt(parseHarvestTimestamp(remote.updatedAt));
    if (link.isDeletionPending()) {
        // Deleted while the request ran: the next push deletes the remote entry.
        link.setIsDirty(true);
        applyRemoteLock(remote, link);
        return;
    }
    const auto entry = storedEntry(link.localID());
    if (!entry)
        return;
    if (localEditVersion(link.localID()) == editVersion) {
        applyRemoteEntry(remote, day, *entry, link, catalogue);
        link.setPendingChangesData(std::nullopt);
        return;
    }

    // Edited while the request ran: the user's newer groups go over what Harvest confirmed.
    std::optional<HarvestTimeEntryWrite> local;
    if (sentWrite) {
        try {
            local = timeEntryWrite(*entry, false);
        } catch (const AppError &) {
            // Nothing to compare with: the entry stays as the user left it and goes whole next time.
        }
    }
    // Without both the sent and the current write, the newer edits cannot be singled out. The
    // local entry stays untouched and the link is marked for pushing.
    if (!local) {
        link.setIsDirty(true);
        applyRemoteLock(remote, link);
        return;
    }
    // Two comparisons follow. The first finds what the user changed after sending, the second what
    // then still differs from Harvest. If notes "a" were sent and now read "b" while Harvest
    // confirms "a", only the notes group is pending.
    HarvestPendingChanges sinceSent;
    sinceSent.record(*sentWrite, *local);
    const HarvestTimeEntryWrite confirmed = remoteWrite(remote);
    const HarvestTimeEntryWrite wanted = sinceSent.merged(*local, confirmed);
    HarvestPendingChanges pending;
    pending.record(confirmed, wanted);

    // Must come after the comparisons: it overwrites the entry from which the local write was
    // read. The pending groups are then put back on top.
    applyRemoteEntry(remote, day, *entry, link, catalogue);
    if (pending.notes)
        entry->setNotes(notesOrNone(wanted.notes));
    if (pending.assignment) {
        // If the catalogue has no such pair, the entry keeps the project and task Harvest
        // confirmed.
        if (const auto pair = catalogue.projectAndTask(wanted.projectId, wanted.taskId)) {
            entry->setProject(pair->first);
            entry->setTask(pair->second);
        }
    }
    if (pending.time) {
        const QTimeZone zone = harvestZone();
        const auto start = harvestDate(wanted.spentDate, wanted.startedTime, zone);
        const auto end = endAfter(start, wanted.spentDate, wanted.endedTime, zone);
        entry->setSpentDate(wanted.spentDate);
        // An unreadable start falls back to the one just applied, and to the present only if there
        // is none.
        const QDateTime begin = start ? *start : entry->startedAt().value_or(now());
        entry->setInterval(begin, end);
    }
    // The newer edits may equal what Harvest confirmed, in which case there is nothing to send.
    // Otherwise the groups are stored with the link for the next push.
    if (pending.isEmpty()) {
        link.setPendingChangesData(std::nullopt);
        link.setIsDirty(false);
    } else {
        link.setPendingChangesData(pending.encoded());
        link.setIsDirty(true);
    }
}

// Compares in write form, so only what a push could change counts. The external reference is left
// out because remoteWrite carries none.
bool HarvestSyncProvider::differsFromRemote(const StoredEntry &entry, const HarvestTimeEntry &remote) const
{
    HarvestTimeEntryWrite local;
    try {
        local = timeEntryWrite(entry, false);
    } catch (const HarvestSyncError &) {
        // Harvest would not even take it: that alone sets it apart.
        return true;
    }
    HarvestPendingChanges changes;
    changes.record(remoteWrite(remote), local);
    return !changes.isEmpty();
}

// Keeps one mirror per profile and remote id: the key made from both decides between inserting and
// updating, so a repeated call does not add a second one. The link is settled afterwards.
void HarvestSyncProvider::recordDurationEntry(const HarvestTimeEntry &remote, const QString &day,
                                              const std::shared_ptr<StoredHarvestRecordLink> &link)
{
    const QString key = StoredHarvestDurationEntry::makeID(profileID(), remote.id);
    const auto found = context().fetch<StoredHarvestDurationEntry>(FetchDescriptor(field("id") == key, {}, 1));
    const auto fields = HarvestPullReconciler::mirrorFields(remote, day);
    if (found.empty())
        context().insert(StoredHarvestDurationEntry::init(profileID(), remote.id, fields));
    else
        found.front()->update(fields);
    settleDurationOnlyLink(remote, link);
}

// Hands an entry held only as a duration over to its mirror. A link with no unpushed work loses
// its local entry but stays, locked, so the remote id remains known.
void HarvestSyncProvider::settleDurationOnlyLink(const HarvestTimeEntry &remote,
                                                 const std::shared_ptr<StoredHarvestRecordLink> &link)
{
    if (!link)
        return;
    if (link->isDirty() || link->isDeletionPending()) {
        // Unpushed local work stays a local entry, no longer tied to the remote one.
        context().deleteRecord(link);
        return;
    }
    // The local entry may already be gone, and the link is settled all the same.
    if (const auto entry = fetchEntry(link->localID()))
        context().deleteRecord(entry);
    link->setRemoteUpdatedAt(parseHarvestTimestamp(remote.updatedAt));
    link->setIsDirty(false);
    link->setIsDeletionPending(false);
    link->setIsRemoteLocked(true);
    link->setRemoteLockReason(HarvestRemoteLockState::durationOnlyReason());
}
