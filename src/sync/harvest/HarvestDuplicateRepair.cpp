// Planning and executing the repair of one local entry's remote copies.
#include "HarvestDuplicateRepair.h"

#include "HarvestCatalogueIndex.h"
#include "HarvestDates.h"
#include "HarvestEntryFailure.h"
#include "HarvestRemoteLockState.h"
#include "HarvestRepairErrors.h"
#include "HarvestRepairPlan.h"
#include "HarvestSyncError.h"
#include "HarvestSyncProvider.h"

#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredHarvestSyncState.h"
#include "model/StoredHarvestUndoneChange.h"
#include "model/StoredRecoverableEntry.h"
#include "net/TaskCancellation.h"
#include "platform/store/StoreContext.h"

#include <algorithm>
#include <set>

namespace {

// Ends the current step by exception. Thrown from inside `execute` it is journaled as
// "interrupted" and the pending file stays. Thrown earlier in `repairDuplicates` it reaches the
// caller directly, before a pending file is written.
[[noreturn]] void deferRepair()
{
    throw HarvestSyncError(HarvestSyncError::Case::repairDeferred);
}

// The update sends every field of the write, so the survivor ends exactly as the write says.
HarvestTimeEntryPatch fullPatch(const HarvestTimeEntryWrite &write)
{
    HarvestTimeEntryPatch patch;
    patch.projectId = write.projectId;
    patch.taskId = write.taskId;
    patch.spentDate = write.spentDate;
    patch.startedTime = write.startedTime;
    patch.endedTime = write.endedTime;
    patch.notes = write.notes;
    return patch;
}

} // namespace

// The working state of one repair; only the journal keeps anything of it.
struct HarvestDuplicateRepair::Run {
    explicit Run(HarvestAPI client) : api(std::move(client)) {}

    QUuid operationID;
    QUuid profileID;
    QUuid localID;
    HarvestAPI api;
    std::shared_ptr<StoredHarvestSyncState> state;
    QString token;
    QTimeZone zone;
    // The copies as the opening reads returned them, in ascending id. Later reads are compared
    // with these, so they must stay unchanged while the run goes on.
    QList<HarvestTimeEntry> records;
    HarvestRepairPlan plan;
    HarvestRepairPlan::Links links;
    std::shared_ptr<StoredEntry> localEntry;
    // Empty unless the main link is dirty, its entry exists and no deletion is pending; the plan
    // then builds the write without local edits.
    std::optional<HarvestTimeEntryWrite> localWrite;
    HarvestTimeEntryWrite write;
    // Starts as the plan's survivor and is replaced by the update's reply, so the steps after the
    // update work with what Harvest answered. Empty when the plan names none.
    std::optional<HarvestTimeEntry> currentSurvivor;
    int mainLinkVersion = 0;
    // The edit version of every link's entry at planning time. A mismatch later means the entry
    // was edited while a request was under way.
    QHash<QUuid, int> editVersions;
    // Filled once a deletion is confirmed, which includes copies found gone already. With a
    // deletion pending, `finish` uses it to decide which other links may go.
    QSet<qint64> deletedIDs;
};

HarvestDuplicateRepair::HarvestDuplicateRepair(HarvestSyncProvider &provider)
    : HarvestDuplicateRepair(provider, provider.repairLogDirectory())
{
}

HarvestDuplicateRepair::HarvestDuplicateRepair(HarvestSyncProvider &provider, std::optional<QString> logDirectory)
    : m_provider(provider), m_log(std::move(logDirectory))
{
}

void HarvestDuplicateRepair::observe(Step step, const QString &what) const
{
    if (m_observer)
        m_observer(step, what);
}

void HarvestDuplicateRepair::append(const HarvestRepairLog::Event &event)
{
    m_log.appendEvent(event);
    observe(Step::journalLine, event.phase);
}

// The journal line comes first, so if appending it throws, the pending file is left as it was.
void HarvestDuplicateRepair::savePending(const HarvestRepairLog::Event &event)
{
    append(event);
    m_log.writePendingFile(event);
    observe(Step::pendingFile, event.phase);
}

// The file is addressed by profile and local id, not by operation, so completing this repair also
// clears a file left by an earlier operation on the same entry.
void HarvestDuplicateRepair::removePending(const HarvestRepairLog::Event &event)
{
    append(event);
    m_log.removePendingFile(event.profileID, event.localID);
    observe(Step::pendingFile, event.phase);
}

void HarvestDuplicateRepair::save()
{
    m_provider.host().storeCoordinator().context().save();
    observe(Step::save, {});
}

// Any `co_await` may resume after the provider was stopped or bound to another profile, so this
// must run after a reply and before its result touches the store.
void HarvestDuplicateRepair::requireBound(const QUuid &profileID) const
{
    if (m_provider.isStopped() || !m_provider.isBoundToProfile(profileID))
        throw CancellationError();
}

// Compares for equality only: an entry recorded at version 4 and now at 5 defers the repair, since
// the plan and its write were built from the older content. It covers the links fetched at
// planning time, not ones added since.
void HarvestDuplicateRepair::checkLocalEditVersions(const Run &run) const
{
    for (auto it = run.editVersions.cbegin(); it != run.editVersions.cend(); ++it) {
        if (m_provider.localEditVersion(it.key()) != it.value())
            deferRepair();
    }
}

// Fills in what the events share; the caller adds records and detail. The survivor id is left out
// when the run has no survivor.
HarvestRepairLog::Event HarvestDuplicateRepair::event(const Run &run, const QString &phase) const
{
    HarvestRepairLog::Event event;
    event.timestamp = QDateTime::currentDateTimeUtc();
    event.operationID = run.operationID;
    event.profileID = run.profileID;
    event.localID = run.localID;
    event.phase = phase;
    event.localWrite = run.localWrite;
    if (run.currentSurvivor)
        event.survivorID = run.currentSurvivor->id;
    return event;
}

// Reads the group again, plans, journals the plan with a pending file and only then runs it.
// Returns the surviving copy, or nothing when the copies turned out to be separate entries or the
// local entry is being deleted.
QCoro::Task<std::optional<HarvestTimeEntry>>
HarvestDuplicateRepair::repairDuplicates(QList<HarvestTimeEntry> duplicates, QUuid localID, HarvestAPI api,
                                         std::shared_ptr<StoredHarvestSyncState> state, QString token, QUuid profileID)
{
    // Both results describe the last repair only, so what an earlier one noted for this entry is
    // cleared before anything can throw.
    m_refusedChanges.remove(localID);
    m_apart.remove(localID);
    // Shared, because the coroutines started from here each hold the run across their own
    // suspensions.
    auto run = std::make_shared<Run>(api);
    run->operationID = QUuid::createUuid();
    run->profileID = profileID;
    run->localID = localID;
    run->state = state;
    run->token = token;
    run->zone = m_provider.harvestZone();

    // Reading the group again: every copy as Harvest has it now, in ascending id.
    std::set<qint64> groupIDs;
    for (const auto &record : duplicates)
        groupIDs.insert(record.id);
    // Taken before the link's own remote id joins the group, to tell the two sources apart. With
    // inputs 10 and 12 and a link to 15, a changed 12 is set apart, while a 15 that matches no
    // input defers the whole repair.
    const QSet<qint64> inputIDs(groupIDs.begin(), groupIDs.end());
    QSet<qint64> apartIDs;
    if (const auto own = m_provider.recordLink(HarvestRecordKind::entry, localID); own && own->remoteID())
        groupIDs.insert(*own->remoteID());
    for (const qint64 id : groupIDs) {
        std::exception_ptr failure;
        HarvestTimeEntry reply;
        try {
            reply = co_await api.fetchTimeEntry(id, state->accountID(), token);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // That copy is gone already.
            if (HarvestRepairErrors::isNotFound(failure))
                continue;
            std::rethrow_exception(failure);
        }
        requireBound(profileID);
        // Without inputs there is nothing to compare a reply with, and a copy of another user must
        // not be changed, so both cases defer.
        if (duplicates.isEmpty() || reply.user.id != state->userID())
            deferRepair();
        const bool isSame = std::any_of(duplicates.cbegin(), duplicates.cend(), [&](const HarvestTimeEntry &input) {
            return m_identity.isSameEntry(reply, input, run->zone);
        });
        if (!isSame && !inputIDs.contains(id))
            deferRepair();
        m_provider.remoteEntryTimes(reply);
        // A copy changed in Harvest since it was grouped, so that it matches none of the group any
        // more, is an entry of its own: the repair leaves it as it is.
        if (isSame) {
            run->records.append(reply);
        } else {
            m_apart[localID].append(reply);
            apartIDs.insert(id);
        }
    }
    requireBound(profileID);
    // Copies set apart leave the inputs and the id set as well, so the link lookup by remote id,
    // the plan and the "prepared" line no longer cover them.
    if (!apartIDs.isEmpty()) {
        duplicates.removeIf([&](const HarvestTimeEntry &record) { return apartIDs.contains(record.id); });
        for (const qint64 id : std::as_const(apartIDs))
            groupIDs.erase(id);
        // With three copies and one set apart, two remain and the repair goes on; with two set
        // apart, it ends here. A group that shrank only through copies already gone does not come
        // this way and is still planned, even with one record.
        if (run->records.size() < 2) {
            // Nothing is doubled any more: a deferral of the group ends, and every copy stays.
            m_apart[localID].append(run->records);
            auto settled = event(*run, QStringLiteral("kept"));
            settled.records = m_apart.value(localID);
            settled.detail = QStringLiteral("copies_apart");
            removePending(settled);
            co_return std::nullopt;
        }
    }

    // The local side.
    StoreContext &context = m_provider.host().storeCoordinator().context();
    run->links =
        StoredHarvestRecordLink::fetchEntryLinks(context, profileID, {groupIDs.begin(), groupIDs.end()}, {localID});
    run->plan = HarvestRepairPlan::choose(run->records, run->links, localID);
    // Only a journal line is written here, no pending file, and the exception is thrown outside
    // the later `try`, so no "interrupted" line follows.
    if (run->plan.hasMultipleLocalChanges) {
        auto deferred = event(*run, QStringLiteral("deferred"));
        deferred.records = run->records;
        deferred.detail = QStringLiteral("multiple_local_changes");
        append(deferred);
        deferRepair();
    }
    const auto &mainLink = run->plan.mainLink;
    if (mainLink) {
        run->localEntry = m_provider.storedEntry(mainLink->localID());
        run->mainLinkVersion = m_provider.localEditVersion(mainLink->localID());
        if (!run->plan.isDeletionPending && mainLink->isDirty() && run->localEntry) {
            // The link's unpushed edits laid over the copy edited last.
            run->localWrite = run->plan.newest ? m_provider.pendingPatch(*run->localEntry, *mainLink, *run->plan.newest)
                                               : m_provider.timeEntryWrite(*run->localEntry, false);
        }
    }
    // Nothing suspends between fetching the links and this loop, so the recorded versions belong
    // to the same state the plan was made from.
    for (const auto &link : run->links)
        run->editVersions.insert(link->localID(), m_provider.localEditVersion(link->localID()));
    run->currentSurvivor = run->plan.survivor;

    // Must be on disk before the first request that changes Harvest: from here on, a stop at any
    // point leaves a pending file to resume from. The records list the inputs and then the fresh
    // reads, so an id can appear twice.
    auto prepared = event(*run, QStringLiteral("prepared"));
    prepared.records = duplicates + run->records;
    prepared.detail =
        run->plan.isDeletionPending ? QStringLiteral("local_deletion") : QStringLiteral("same_tevra_reference");
    savePending(prepared);

    std::exception_ptr failure;
    std::optional<HarvestTimeEntry> result;
    try {
        result = co_await execute(run);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The pending file stays for a later try. A journal that cannot be written wins over the
        // failure that led here: it is what stops every later repair.
        auto interrupted = event(*run, QStringLiteral("interrupted"));
        interrupted.records = run->records;
        interrupted.detail = HarvestRepairErrors::detail(failure);
        append(interrupted);
        std::rethrow_exception(failure);
    }
    co_return result;
}

// The order protects the content: the survivor takes the write before any copy is deleted, so a
// refused or failed update leaves all copies in place. `finish` changes the local side only after
// every deletion went through.
QCoro::Task<std::optional<HarvestTimeEntry>> HarvestDuplicateRepair::execute(std::shared_ptr<Run> run)
{
    const bool isLocalTimerRunning = run->localEntry && run->localEntry->isRunning();
    if (run->plan.check(run->records, isLocalTimerRunning) != HarvestRepairPlan::Check::passes)
        deferRepair();
    // A closed survivor is left as it is, and a pending deletion has no use for an update, so in
    // both cases `run->write` stays unset and no PATCH goes out.
    if (!run->plan.isDeletionPending && !run->plan.isSurvivorClosed) {
        run->write = run->plan.write(run->localWrite);
        co_await updateSurvivor(run);
    }
    co_await deleteCopies(run);
    co_return finish(*run);
}

QCoro::Task<> HarvestDuplicateRepair::updateSurvivor(std::shared_ptr<Run> run)
{
    const HarvestTimeEntry survivor = *run->plan.survivor;
    observe(Step::request, QStringLiteral("GET %1").arg(survivor.id));
    const HarvestTimeEntry current = co_await run->api.fetchTimeEntry(survivor.id, run->state->accountID(), run->token);
    requireBound(run->profileID);
    // The plan was made from the earlier read; any difference since then could be someone's edit
    // that the full write would overwrite.
    if (!(current == survivor))
        deferRepair();
    checkLocalEditVersions(*run);
    // If the copy already matches the write, nothing is lost and nothing is archived, but the
    // PATCH still goes out.
    const bool isOverwritten = !HarvestRepairPlan::remoteMatchesWrite(run->write, survivor, run->zone);
    if (isOverwritten) {
        // The update overwrites what the copy holds now: keep that recoverable.
        m_provider.archiveRemoteEntry(survivor, run->profileID);
        // Saved before the request, so that a stop after Harvest applied the update still leaves
        // the old content recoverable.
        save();
    }
    auto requested = event(*run, QStringLiteral("update_requested"));
    requested.survivorID = survivor.id;
    requested.records = {survivor};
    requested.localWrite = run->write;
    append(requested);

    observe(Step::request, QStringLiteral("PATCH %1").arg(survivor.id));
    const HarvestTimeEntryPatch patch = fullPatch(run->write);
    std::exception_ptr failure;
    HarvestTimeEntry reply;
    try {
        reply = co_await run->api.updateTimeEntry(survivor.id, patch, run->state->accountID(), run->token);
    } catch (...) {
        failure = std::current_exception();
    }
    // Only a refusal proves the copy unchanged. After other failures, such as a lost connection,
    // the update may have been applied, so the archived content stays.
    if (failure) {
        if (HarvestRepairErrors::isRefusal(failure)) {
            // Harvest keeps the copy as it was (an archived project or task, the user's rights): the
            // entry stays doubled there for now, and nothing of the copy needs bringing back.
            m_refusedChanges.insert(run->localID);
            if (isOverwritten)
                withdrawArchive(survivor.id, run->profileID);
        }
        std::rethrow_exception(failure);
    }
    requireBound(run->profileID);
    m_provider.remoteEntryTimes(reply);
    // The reply must be the same copy, with its reference and user intact, and must hold what was
    // written. Otherwise the repair defers before any other copy is deleted.
    if (reply.id != survivor.id || reply.externalReference != survivor.externalReference
        || reply.user.id != run->state->userID()
        || !HarvestRepairPlan::remoteMatchesWrite(run->write, reply, run->zone))
        deferRepair();
    run->currentSurvivor = reply;
    // The link is pointed at the survivor and saved before the deletions start, so a stop among
    // them does not leave it on a copy that is gone.
    if (const auto &link = run->plan.mainLink) {
        link->setRemoteID(survivor.id);
        link->setRemoteUpdatedAt(parseHarvestTimestamp(reply.updatedAt));
        save();
    }
    auto confirmed = event(*run, QStringLiteral("update_confirmed"));
    confirmed.survivorID = survivor.id;
    confirmed.records = {reply};
    confirmed.localWrite = run->write;
    append(confirmed);
}

// Handles one copy completely before the next: read, compare, archive, save, journal, delete. If
// 11 is deleted and 12 is then refused, 11 stays deleted, the exception ends the run and the
// pending file remains.
QCoro::Task<> HarvestDuplicateRepair::deleteCopies(std::shared_ptr<Run> run)
{
    const auto &mainLink = run->plan.mainLink;
    // Matches by the link's remote id or by the copy's reference to the local entry. A link
    // without a remote id matches by reference alone, and without a main link no copy counts as
    // own.
    const auto isOwnCopy = [&](const HarvestTimeEntry &record) {
        return mainLink
               && (record.id == mainLink->remoteID() || m_provider.referencesEntry(record, mainLink->localID()));
    };
    const std::optional<qint64> survivorID =
        run->currentSurvivor ? std::optional(run->currentSurvivor->id) : std::nullopt;
    const QList<HarvestTimeEntry> doomed = HarvestRepairPlan::deleteList(
        run->records, survivorID, run->plan.isDeletionPending, isOwnCopy, run->plan.isSurvivorClosed);
    for (const auto &record : doomed) {
        std::exception_ptr failure;
        try {
            requireBound(run->profileID);
            observe(Step::request, QStringLiteral("GET %1").arg(record.id));
            const HarvestTimeEntry current =
                co_await run->api.fetchTimeEntry(record.id, run->state->accountID(), run->token);
            requireBound(run->profileID);
            if (!(current == record))
                deferRepair();
            checkLocalEditVersions(*run);
            // A copy removed because its local entry was deleted is not kept as recoverable.
            if (!run->plan.isDeletionPending)
                m_provider.archiveRemoteEntry(current, run->profileID);
            save();
            auto requested = event(*run, QStringLiteral("delete_requested"));
            requested.records = {current};
            append(requested);
            observe(Step::request, QStringLiteral("DELETE %1").arg(record.id));
            co_await run->api.deleteTimeEntry(record.id, run->state->accountID(), run->token);
        } catch (...) {
            failure = std::current_exception();
        }
        // A copy that is gone already counts as deleted.
        if (failure && !HarvestRepairErrors::isNotFound(failure)) {
            if (HarvestRepairErrors::isRefusal(failure)) {
                m_refusedChanges.insert(run->localID);
                // Harvest keeps the copy: it is no removed duplicate to bring back.
                if (!run->plan.isDeletionPending)
                    withdrawArchive(record.id, run->profileID);
            }
            std::rethrow_exception(failure);
        }
        requireBound(run->profileID);
        auto confirmed = event(*run, QStringLiteral("delete_confirmed"));
        confirmed.records = {record};
        append(confirmed);
        run->deletedIDs.insert(record.id);
    }
}

// Needs the main link, the local entry and the survivor to be set; `finish` checks all three
// before calling. It does not save, leaving that to the single save in `finish`.
void HarvestDuplicateRepair::giveWayToClosedCopy(Run &run)
{
    StoreContext &context = m_provider.host().storeCoordinator().context();
    StoredHarvestRecordLink &link = *run.plan.mainLink;
    StoredEntry &entry = *run.localEntry;
    const HarvestTimeEntry &closed = *run.currentSurvivor;
    const QString day = m_provider.remoteEntryTimes(closed);
    link.setRemoteID(closed.id);
    // The archive and the notice read the entry's own values, so they must come before
    // `applyRemoteEntry` replaces them. When entry and copy agree, nothing is kept or told.
    if (m_provider.differsFromRemote(entry, closed)) {
        StoredRecoverableEntry::archiveLockedEdit(entry, link, context, m_provider.now());
        StoredHarvestUndoneChange::record(context, run.profileID, HarvestUndoneChangeKind::editReplacedByClosedCopy,
                                          entry.id(), HarvestEntryFailure::entryText(entry),
                                          HarvestRemoteLockState::reasonText(closed).value_or(QString()),
                                          m_provider.now());
    }
    HarvestCatalogueIndex catalogue(context, run.profileID);
    m_provider.applyRemoteEntry(closed, day, entry, link, catalogue);
    // The entry now holds the closed copy's content, so the changes stored for the old edit no
    // longer describe it.
    link.setPendingChangesData(std::nullopt);
}

// Selects by profile, reason and remote id, the id compared as text. It deletes every match,
// including one an earlier attempt at the same copy left behind.
void HarvestDuplicateRepair::withdrawArchive(qint64 remoteID, const QUuid &profileID)
{
    StoreContext &context = m_provider.host().storeCoordinator().context();
    const auto kept = context.fetch<StoredRecoverableEntry>(FetchDescriptor(
        field("connectionID") == profileID && field("reasonRaw") == rawValue(EntryRecoveryReason::duplicateRepair)
        && field("originalRemoteID") == QString::number(remoteID)));
    for (const auto &record : kept)
        context.deleteRecord(record);
    save();
}

// Runs without suspending, so no local edit can slip in between the version check and the save. If
// the check defers, the remote deletions are done but the local side is untouched, and the pending
// file lets a later try settle it.
std::optional<HarvestTimeEntry> HarvestDuplicateRepair::finish(Run &run)
{
    checkLocalEditVersions(run);
    StoreContext &context = m_provider.host().storeCoordinator().context();
    const auto &mainLink = run.plan.mainLink;
    const bool isDeletionPending = run.plan.isDeletionPending;
    // A change here that the closed copy cannot take stays on the link, pointed at that copy: the
    // push meets the closed copy and gives the change way there, keeping an edit and telling it.
    // An edit meant for another copy (the open one, which went) gives way here instead, told as
    // lost to the closed copy rather than as made on a locked entry.
    const bool isChangeLeftToPush =
        mainLink && run.plan.isSurvivorClosed && run.currentSurvivor && (isDeletionPending || mainLink->isDirty());
    // For a closed survivor 15, a dirty link to 20 gives way here, while a dirty link already at
    // 15 is left to the push.
    const bool isEditOfAnotherCopy = isChangeLeftToPush && !isDeletionPending && run.localEntry
                                     && mainLink->remoteID() != std::optional(run.currentSurvivor->id);
    if (isEditOfAnotherCopy) {
        giveWayToClosedCopy(run);
    } else if (isChangeLeftToPush) {
        mainLink->setRemoteID(run.currentSurvivor->id);
        mainLink->setRemoteUpdatedAt(parseHarvestTimestamp(run.currentSurvivor->updatedAt));
        // Set explicitly because this branch also takes a pending deletion, which is let in
        // without looking at the dirty flag; the push needs it to pick the link up.
        mainLink->setIsDirty(true);
    } else if (mainLink && !isDeletionPending && run.currentSurvivor) {
        // The version from planning time goes along, so the merge can be judged against the edit
        // state the plan was based on.
        const QString day = m_provider.remoteEntryTimes(*run.currentSurvivor);
        HarvestCatalogueIndex catalogue(context, run.profileID);
        m_provider.mergeRemoteEntry(*run.currentSurvivor, day, *mainLink, run.mainLinkVersion, catalogue, std::nullopt);
    }
    // Without a deletion, the main link is skipped and every other link goes together with its
    // entry. With one, the main entry goes, and another link goes only if its remote copy was
    // deleted in this run.
    for (const auto &link : run.links) {
        const bool isMain = link == mainLink;
        if (!isDeletionPending && isMain)
            continue;
        // With the local entry deleted, only the copies of that entry went; any other entry keeps
        // its link and waits for a repair of its own.
        if (isDeletionPending && !isMain && !(link->remoteID() && run.deletedIDs.contains(*link->remoteID())))
            continue;
        if (isMain && isChangeLeftToPush)
            continue;
        if (const auto entry = m_provider.storedEntry(link->localID())) {
            // Archived before the entry is deleted, since the recoverable copy is made from the
            // entry and its link.
            if (!isDeletionPending)
                StoredRecoverableEntry::archive(*entry, *link, EntryRecoveryReason::duplicateRepair, context,
                                                m_provider.now());
            context.deleteRecord(entry);
        }
        // The main link gets this far only for a deletion that is not left to the push. It is kept
        // but marked clean, because its copies are gone from Harvest and nothing remains to send.
        if (isMain)
            link->setIsDirty(false);
        else
            context.deleteRecord(link);
    }
    // Comes before the pending file is removed: a stop in between costs one more try, while the
    // other order could lose the local changes with nothing left to resume.
    save();

    auto complete = event(run, QStringLiteral("complete"));
    // `event` fills in the run's survivor, but a completed deletion is not to be logged as having
    // one.
    if (isDeletionPending)
        complete.survivorID.reset();
    if (run.currentSurvivor)
        complete.records = {*run.currentSurvivor};
    removePending(complete);
    if (isDeletionPending)
        return std::nullopt;
    return run.currentSurvivor;
}
