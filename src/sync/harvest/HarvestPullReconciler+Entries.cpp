// Matching pulled entries to local records, applying timed ones and reading hours-only mirrors.
#include "HarvestCatalogueIndex.h"
#include "HarvestPullReconciler.h"
#include "HarvestReconciliationDates.h"
#include "HarvestRemoteLockState.h"
#include "HarvestSyncProvider.h"

#include "model/StoredEntry.h"
#include "model/StoredHarvestRecordLink.h"
#include "text/UuidText.h"
#include "time/AppClock.h"

namespace {

// References are recognised by this exact text; changing it would stop entries already sent with
// it from being matched.
const QString referenceGroupID = QStringLiteral("tevra-time-entry");

} // namespace

// Accepts a reference only when both group and account match, so entries of other programs or
// other profiles count as unreferenced. The account is compared as text and must be the lower-case
// form of the UUID.
std::optional<QUuid> HarvestPullReconciler::referencedLocalID(const HarvestTimeEntry &entry, const QUuid &connectionID)
{
    const auto &reference = entry.externalReference;
    if (!reference || reference->groupId != referenceGroupID || reference->accountId != uuidLower(connectionID))
        return std::nullopt;
    // Text that is no UUID parses to the null id, which is treated like a missing reference.
    const QUuid id = QUuid::fromString(reference->id);
    if (id.isNull())
        return std::nullopt;
    return id;
}

std::optional<QUuid>
HarvestPullReconciler::adoptableLocalID(const QUuid &candidate, const QHash<QUuid, QSet<qint64>> &referencesByLocalID,
                                        const QHash<QUuid, std::shared_ptr<StoredHarvestRecordLink>> &linksByLocalID)
{
    // Two remote entries naming one local entry are duplicates for the repair, not for adoption.
    if (referencesByLocalID.value(candidate).size() != 1)
        return std::nullopt;
    // A link that already has a remote id belongs to a known Harvest entry and must not be taken
    // over. A link without one does not stand in the way.
    if (const auto link = linksByLocalID.value(candidate); link && link->remoteID())
        return std::nullopt;
    return candidate;
}

void HarvestPullReconciler::applyRemoteEntry(const HarvestTimeEntry &remote, const QString &day, StoredEntry &entry,
                                             StoredHarvestRecordLink &link, HarvestCatalogueIndex &catalogue,
                                             const QTimeZone &zone)
{
    // The order matters: the project is filed under the client and the task under the project, so
    // each must exist before the next.
    const auto client = catalogue.ensureClient(remote.client.id, remote.client.name);
    const auto project =
        catalogue.ensureProject(remote.project.id, remote.project.name, std::nullopt, client, false, true);
    const auto task = catalogue.ensureTask(remote.task.id, remote.task.name, project, false, true);

    // The pass validated the entry, so its start and present texts read.
    const QDateTime start = *HarvestReconciliationDates::clockTime(day, remote.startedTime, zone);
    // An end before the start belongs to the next day: 22:00 to 01:00 first reads as 01:00 the
    // same day and is then read again a day later. An end equal to the start stays on the same
    // day.
    auto end = HarvestReconciliationDates::clockTime(day, remote.endedTime, zone);
    if (end && *end < start)
        end = HarvestReconciliationDates::clockTimeNextDay(day, remote.endedTime, zone);

    entry.setSpentDate(day);
    entry.setProject(project);
    entry.setTask(task);
    // Empty notes are stored as absent, so the local entry has a single form for no notes.
    entry.setNotes(remote.notes && !remote.notes->isEmpty() ? remote.notes : std::nullopt);
    // The local start is offered only if the entry is already running here; the start of a
    // finished interval says nothing about this timer. Without a result the clock start is used,
    // and the end stays open.
    if (remote.isRunning) {
        const auto begin = HarvestReconciliationDates::runningStart(
            remote, start, entry.isRunning() ? entry.startedAt() : std::nullopt, AppClock::now());
        entry.setInterval(begin.value_or(start), std::nullopt);
    } else {
        // Without an end time, the end is worked out from the start and the booked hours.
        entry.setInterval(start, end.value_or(start.addSecs(HarvestSyncProvider::secondsFromHours(remote.hours))));
    }
    if (const auto createdAt = HarvestReconciliationDates::timestamp(remote.createdAt))
        entry.setCreatedAt(HarvestReconciliationDates::madeAt(entry.createdAt(), *createdAt));
    const auto updatedAt = HarvestReconciliationDates::timestamp(remote.updatedAt);
    if (updatedAt)
        entry.setUpdatedAt(*updatedAt);

    // From here the remote version counts as confirmed: a waiting local edit or deletion loses its
    // mark, so callers must have settled those before applying. The update time is set even when
    // absent, whereas the entry above then keeps its own.
    link.setRemoteID(remote.id);
    link.setRemoteUpdatedAt(updatedAt);
    link.setIsDirty(false);
    link.setIsDeletionPending(false);
    HarvestRemoteLockState::apply(link, remote);
}

// Tells whether a stored mirror already matches the pulled entry. A missing mirror or a different
// update time settles it at once; the fields are then compared as well, with hours matched exactly
// and without tolerance.
bool HarvestPullReconciler::durationEntryIsCurrent(const StoredHarvestDurationEntry *mirror,
                                                   const HarvestTimeEntry &entry, const QDateTime &updatedAt,
                                                   const StoredHarvestRecordLink *link)
{
    if (!mirror || mirror->remoteUpdatedAt() != updatedAt)
        return false;
    // The timer start is not compared: Harvest changes updated_at with every real change.
    const bool sameFields =
        mirror->spentDate() == entry.spentDate && mirror->userID() == entry.user.id
        && mirror->clientID() == entry.client.id && mirror->projectID() == entry.project.id
        && mirror->taskID() == entry.task.id && mirror->hours() == entry.hours && mirror->notes() == entry.notes
        && mirror->isLocked() == entry.isLocked && mirror->lockedReason() == entry.lockedReason
        && mirror->approvalStatus() == entry.approvalStatus && mirror->isRunning() == entry.isRunning;
    if (!sameFields)
        return false;
    // Without a link there is no further state to check, so matching fields are enough.
    if (!link)
        return true;
    // A link is current only in the state retirement leaves, with the reason in today's language.
    return !link->isDirty() && !link->isDeletionPending() && link->isRemoteLocked()
           && link->remoteLockReason() == HarvestRemoteLockState::durationOnlyReason();
}

// Fields added here also belong in durationEntryIsCurrent(), except the timer start, or a
// difference in them alone would not make the mirror count as outdated.
StoredHarvestDurationEntry::RemoteFields HarvestPullReconciler::mirrorFields(const HarvestTimeEntry &entry,
                                                                             const QString &day)
{
    StoredHarvestDurationEntry::RemoteFields fields;
    fields.spentDate = day;
    fields.userID = entry.user.id;
    fields.clientID = entry.client.id;
    fields.projectID = entry.project.id;
    fields.taskID = entry.task.id;
    fields.hours = entry.hours;
    // Notes are kept as received, even when empty, because the comparison above uses the entry's
    // raw notes.
    fields.notes = entry.notes;
    fields.isLocked = entry.isLocked;
    fields.lockedReason = entry.lockedReason;
    fields.approvalStatus = entry.approvalStatus;
    fields.timerStartedAt = HarvestReconciliationDates::timestamp(entry.timerStartedAt);
    fields.isRunning = entry.isRunning;
    fields.remoteUpdatedAt = HarvestReconciliationDates::timestamp(entry.updatedAt);
    return fields;
}
