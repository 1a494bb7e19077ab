// Local changes and deletions of time entries, recorded for the next push, and the edits Harvest
// refuses.
#include "HarvestSyncProvider.h"

#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredHarvestSyncState.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"

void HarvestSyncProvider::recordChange(const QSet<SyncRecordReference> &references)
{
    if (!isTimestampsMode(fetchSyncState()))
        return;
    // Opened for the first entry that needs it: most saves touch no entry.
    std::unique_ptr<StoreContext> snapshot;
    for (const SyncRecordReference &reference : references) {
        if (reference.kind == SyncRecordKind::entry)
            recordEntryChange(reference.localID, snapshot);
    }
}

void HarvestSyncProvider::recordEntryChange(const QUuid &entryID, std::unique_ptr<StoreContext> &snapshot)
{
    m_localEditVersions[entryID] += 1;
    const auto entry = fetchEntry(entryID);
    auto link = fetchRecordLink(HarvestRecordKind::entry, entryID);

    if (!entry || !entry->startedAt()) {
        if (!link || link->isDeletionPending())
            return;
        if (!link->remoteID()) {
            // Never created in Harvest: nothing there to keep in step.
            context().deleteRecord(link);
        } else if (entry && !link->isRemoteLocked()) {
            // A Harvest entry that lost its start: the push reports that it needs one.
            link->setIsDirty(true);
            queuePendingDay(entry->spentDate());
        }
        return;
    }

    if (!link) {
        link = StoredHarvestRecordLink::init(profileID(), HarvestRecordKind::entry, entryID, std::nullopt, std::nullopt,
                                             true, true);
        context().insert(link);
    }
    if (link->isDeletionPending() || link->isRemoteLocked())
        return;
    if (!snapshot)
        snapshot = context().container().makeReadOnlyContext();
    link->setIsDirty(recordPendingChanges(*entry, *link, *snapshot));
}

void HarvestSyncProvider::recordDeletion(const SyncRecordReference &reference)
{
    if (reference.kind != SyncRecordKind::entry || !isTimestampsMode(fetchSyncState()))
        return;
    const auto link = fetchRecordLink(HarvestRecordKind::entry, reference.localID);
    if (!link || link->isRemoteLocked())
        return;
    if (const auto entry = fetchEntry(reference.localID))
        queuePendingDay(entry->spentDate());
    m_localEditVersions[reference.localID] += 1;
    link->setIsDirty(true);
    link->setIsDeletionPending(true);
    link->setPendingChangesData(std::nullopt);
}

bool HarvestSyncProvider::canEdit(const SyncRecordReference &reference) const
{
    if (reference.kind != SyncRecordKind::entry)
        return true;
    const auto link = recordLink(HarvestRecordKind::entry, reference.localID);
    if (link && link->isRemoteLocked())
        return false;
    // An entry Harvest never got can always be fixed or deleted here, whatever its project and task.
    if (!link || !link->remoteID())
        return true;
    const auto entry = storedEntry(reference.localID);
    return !entry || hasActiveRemoteAssignment(*entry);
}

bool HarvestSyncProvider::canUse(const SyncRecordReference &reference) const
{
    if (reference.kind != SyncRecordKind::project && reference.kind != SyncRecordKind::task)
        return true;
    const auto kind = reference.kind == SyncRecordKind::project ? HarvestRecordKind::project : HarvestRecordKind::task;
    const auto link = recordLink(kind, reference.localID);
    return link && link->remoteID() && link->isRemoteActive();
}
