// Resuming deferred duplicate repairs between a pull and its reconcile, with growing delays.
#include "HarvestDuplicateRepair.h"

#include "HarvestEntryFailure.h"
#include "HarvestRemoteLockState.h"
#include "HarvestRepairErrors.h"
#include "HarvestRepairSchedule.h"
#include "HarvestSyncProvider.h"

#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "model/StoredHarvestDurationEntry.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredHarvestSyncState.h"
#include "model/StoredHarvestUndoneChange.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "net/TaskCancellation.h"
#include "platform/AppError.h"
#include "platform/store/StoreContext.h"
#include "prefs/Log.h"

#include <algorithm>

namespace {

// Above this many groups one fetch of every entry link beats a predicate with that many ids.
constexpr qsizetype maxLinkKeys = 1000;

// Built outside the coroutines: g++ 12 rejects string literals in a braced list there.
QMap<QString, QString> referenceQuery(const QString &referenceID, qint64 userID)
{
    return {{QStringLiteral("per_page"), QStringLiteral("2000")},
            {QStringLiteral("user_id"), QString::number(userID)},
            {QStringLiteral("external_reference_id"), referenceID}};
}

// The records the predicate leaves, sharing the list when it removes none (removing in place would
// copy every record first).
template <typename Remove>
QList<HarvestTimeEntry> without(const QList<HarvestTimeEntry> &records, Remove remove)
{
    if (std::none_of(records.cbegin(), records.cend(), remove))
        return records;
    QList<HarvestTimeEntry> kept;
    kept.reserve(records.size());
    std::copy_if(records.cbegin(), records.cend(), std::back_inserter(kept),
                 [&](const HarvestTimeEntry &record) { return !remove(record); });
    return kept;
}

QSet<qint64> idsOf(const QList<HarvestTimeEntry> &records)
{
    QSet<qint64> ids;
    for (const auto &record : records)
        ids.insert(record.id);
    return ids;
}

// The local entries whose links hold the records without a reference that could meet another
// record by fingerprint, by remote id: such a record is that entry's copy.
QHash<qint64, QUuid> linkedLocalIDs(StoreContext &context, const QUuid &connectionID,
                                    const QList<HarvestTimeEntry> &records, const HarvestDuplicateIdentity &identity,
                                    const QTimeZone &zone)
{
    QHash<QString, int> sharing;
    QList<std::pair<qint64, QString>> unreferenced;
    for (const auto &record : records) {
        const auto print = identity.fingerprint(record, zone);
        if (!print)
            continue;
        ++sharing[*print];
        if (!HarvestDuplicateIdentity::referenceKey(record))
            unreferenced.append({record.id, *print});
    }
    std::vector<qint64> ids;
    for (const auto &[id, print] : unreferenced) {
        if (sharing.value(print) > 1)
            ids.push_back(id);
    }
    QHash<qint64, QUuid> linked;
    if (ids.empty())
        return linked;
    for (const auto &link : StoredHarvestRecordLink::fetchEntryLinks(context, connectionID, ids, {})) {
        if (link->remoteID())
            linked.insert(*link->remoteID(), link->localID());
    }
    return linked;
}

// A deferred repair's records without those its links show to be another local entry's copy than
// the one its references name (kept before the grouping knew links).
QList<HarvestTimeEntry> copiesOfReferencedEntry(const QList<HarvestTimeEntry> &records,
                                                const QHash<qint64, QUuid> &linked, const QUuid &connectionID)
{
    QSet<QString> referenced;
    for (const auto &record : records) {
        if (const auto key = HarvestDuplicateIdentity::referenceKey(record))
            referenced.insert(*key);
    }
    if (referenced.isEmpty())
        return records;
    return without(records, [&](const HarvestTimeEntry &record) {
        const auto local = linked.constFind(record.id);
        return local != linked.cend() && !HarvestDuplicateIdentity::referenceKey(record)
               && !referenced.contains(HarvestDuplicateIdentity::referenceKey(record, connectionID, *local));
    });
}

// The copies, each once, that carry this connection's reference to `localID`: copies of one entry
// by its own word, not by likeness.
QList<HarvestTimeEntry> copiesReferencing(const QList<HarvestTimeEntry> &records, const QUuid &connectionID,
                                          const QUuid &localID)
{
    return without(uniqueRecordsByID(records), [&](const HarvestTimeEntry &record) {
        const auto key = HarvestDuplicateIdentity::referenceKey(record);
        return !key || *key != HarvestDuplicateIdentity::referenceKey(record, connectionID, localID);
    });
}

// What Harvest said when it refused a request, as the user reads it.
QString refusalText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AppError &error) {
        return error.localizedDescription();
    } catch (...) {
        return {};
    }
}

// A journal event of the scheduler about a whole group, under an operation of its own.
HarvestRepairLog::Event groupEvent(const QString &phase, const QUuid &profileID, const QUuid &localID,
                                   const QList<HarvestTimeEntry> &records)
{
    HarvestRepairLog::Event event;
    event.timestamp = QDateTime::currentDateTimeUtc();
    event.operationID = QUuid::createUuid();
    event.profileID = profileID;
    event.localID = localID;
    event.phase = phase;
    event.records = uniqueRecordsByID(records);
    return event;
}

} // namespace

struct HarvestDuplicateRepair::LocalSide {
    QHash<QUuid, std::shared_ptr<StoredHarvestRecordLink>> linkOfLocal;
    QHash<qint64, QList<std::shared_ptr<StoredHarvestRecordLink>>> linksOfRemote;
    QHash<QUuid, std::shared_ptr<StoredEntry>> entries;

    // The links of the local id or of one of the remote ids, each once, by upper-case UUID text.
    std::vector<std::shared_ptr<StoredHarvestRecordLink>> links(const QUuid &localID,
                                                                const QSet<qint64> &remoteIDs) const
    {
        std::vector<std::shared_ptr<StoredHarvestRecordLink>> found;
        const auto add = [&](const std::shared_ptr<StoredHarvestRecordLink> &link) {
            if (link && std::find(found.cbegin(), found.cend(), link) == found.cend())
                found.push_back(link);
        };
        add(linkOfLocal.value(localID));
        for (const qint64 id : remoteIDs) {
            for (const auto &link : linksOfRemote.value(id))
                add(link);
        }
        std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
            return HarvestRepairSchedule::isBeforeByText(a->localID(), b->localID());
        });
        return found;
    }
};

HarvestDuplicateRepair::LocalSide HarvestDuplicateRepair::readLocalSide(StoreContext &context,
                                                                        const QUuid &connectionID,
                                                                        const QSet<qint64> &remoteIDs,
                                                                        const QSet<QUuid> &localIDs)
{
    constexpr size_t sliceSize = 500;
    LocalSide side;
    const auto links = StoredHarvestRecordLink::fetchEntryLinks(
        context, connectionID, {remoteIDs.cbegin(), remoteIDs.cend()}, {localIDs.cbegin(), localIDs.cend()});
    std::vector<QUuid> entryIDs;
    for (const auto &link : links) {
        side.linkOfLocal.insert(link->localID(), link);
        if (link->remoteID())
            side.linksOfRemote[*link->remoteID()].append(link);
        entryIDs.push_back(link->localID());
    }
    for (size_t start = 0; start < entryIDs.size(); start += sliceSize) {
        const auto first = entryIDs.begin() + qsizetype(start);
        const auto last = entryIDs.begin() + qsizetype(std::min(entryIDs.size(), start + sliceSize));
        for (auto &entry : context.fetch<StoredEntry>(FetchDescriptor(field("id").in(std::vector(first, last)))))
            side.entries.insert(entry->id(), entry);
    }
    return side;
}

HarvestRepairLocalState HarvestDuplicateRepair::makeLocalState(const StoredHarvestRecordLink &link,
                                                               const std::shared_ptr<StoredEntry> &entry) const
{
    HarvestRepairLocalState state;
    state.id = link.localID();
    state.dirty = link.isDirty();
    state.deleting = link.isDeletionPending();
    state.remoteID = link.remoteID();
    if (entry) {
        state.notes = entry->notes();
        state.start = entry->startedAt();
        state.end = entry->endedAt();
        if (const auto project = entry->project())
            state.projectID = project->id();
        if (const auto task = entry->task())
            state.taskID = task->id();
    }
    return state;
}

HarvestRepairLocalState HarvestDuplicateRepair::makeLocalState(const StoredHarvestRecordLink &link) const
{
    return makeLocalState(link, m_provider.storedEntry(link.localID()));
}

QList<HarvestRepairLocalState> HarvestDuplicateRepair::localStates(const LocalSide &side, const QUuid &localID,
                                                                   const QSet<qint64> &remoteIDs) const
{
    QList<HarvestRepairLocalState> states;
    for (const auto &link : side.links(localID, remoteIDs))
        states.append(makeLocalState(*link, side.entries.value(link->localID())));
    return states;
}

QList<HarvestRepairLocalState> HarvestDuplicateRepair::currentLocalStates(const QUuid &localID,
                                                                          const QSet<qint64> &remoteIDs,
                                                                          const QUuid &connectionID) const
{
    const LocalSide side =
        readLocalSide(m_provider.host().storeCoordinator().context(), connectionID, remoteIDs, {localID});
    return localStates(side, localID, remoteIDs);
}

void HarvestDuplicateRepair::holdBack(const LocalSide &side, const QUuid &localID,
                                      const QList<HarvestTimeEntry> &records, HarvestRepairResumption &result)
{
    const QSet<qint64> ids = idsOf(records);
    result.isRepairPending = true;
    result.keptLocalIDs.insert(localID);
    result.keptRemoteIDs.unite(ids);
    for (const auto &link : side.links(localID, ids)) {
        result.keptLocalIDs.insert(link->localID());
        if (link->remoteID())
            result.keptRemoteIDs.insert(*link->remoteID());
    }
}

void HarvestDuplicateRepair::keepCopies(const QUuid &localID, const QList<HarvestTimeEntry> &records,
                                        const QUuid &profileID, bool isPending)
{
    m_deferred.remove(localID);
    if (!isPending)
        return;
    HarvestRepairLog::Event event = groupEvent(QStringLiteral("kept"), profileID, localID, records);
    event.detail = QStringLiteral("locked_copy");
    try {
        removePending(event);
    } catch (const AppError &error) {
        // The group is settled for this pass all the same; the next one meets the file again.
        qCCritical(Log::sync).noquote() << "Could not settle Harvest repair:" << error.logDescription();
    }
}

void HarvestDuplicateRepair::tellDoubled(const QUuid &localID, const QList<HarvestTimeEntry> &copies,
                                         const QUuid &profileID)
{
    StoreContext &context = m_provider.host().storeCoordinator().context();
    std::vector<qint64> ids;
    for (const auto &copy : copies)
        ids.push_back(copy.id);
    // Copies the profile holds already, linked or mirrored as hours only: told before.
    QSet<qint64> here;
    for (const auto &link : StoredHarvestRecordLink::fetchEntryLinks(context, profileID, ids, {})) {
        if (link->remoteID())
            here.insert(*link->remoteID());
    }
    for (const auto &copy : copies) {
        const QString mirror = StoredHarvestDurationEntry::makeID(profileID, copy.id);
        if (!copy.startedTime
            && context.fetchCount<StoredHarvestDurationEntry>(FetchDescriptor(field("id") == mirror)) > 0)
            here.insert(copy.id);
    }
    if (here.size() >= qsizetype(ids.size()))
        return;
    const auto closed = std::find_if(copies.cbegin(), copies.cend(), &HarvestRemoteLockState::isLocked);
    recordDoubled(localID, copies,
                  closed != copies.cend() ? HarvestRemoteLockState::reasonText(*closed).value_or(QString()) : QString(),
                  profileID);
}

void HarvestDuplicateRepair::recordDoubled(const QUuid &localID, const QList<HarvestTimeEntry> &copies,
                                           const QString &reason, const QUuid &profileID)
{
    StoreContext &context = m_provider.host().storeCoordinator().context();
    const auto entry = m_provider.storedEntry(localID);
    // Entries made in Harvest alike have no entry here yet: a copy names them.
    const bool isMadeInHarvest =
        !entry && !m_provider.recordLink(HarvestRecordKind::entry, localID) && !copies.isEmpty();
    const QString text = entry             ? HarvestEntryFailure::entryText(*entry)
                         : isMadeInHarvest ? HarvestEntryFailure::entryText(copies.first(), m_provider.harvestZone())
                                           : HarvestEntryFailure::deletedEntryText();
    StoredHarvestUndoneChange::record(context, profileID, HarvestUndoneChangeKind::doubled, localID, text, reason,
                                      m_provider.now());
    save();
}

QCoro::Task<> HarvestDuplicateRepair::refetchRepairGroup(QList<HarvestTimeEntry> *records, HarvestAPI api,
                                                         std::shared_ptr<StoredHarvestSyncState> state, QString token,
                                                         QUuid profileID)
{
    const QList<HarvestTimeEntry> inputs = *records;
    QStringList referenceIDs;
    for (const auto &record : inputs) {
        if (record.externalReference && !referenceIDs.contains(record.externalReference->id))
            referenceIDs.append(record.externalReference->id);
    }
    const QTimeZone zone = m_provider.harvestZone();
    for (const auto &referenceID : referenceIDs) {
        const qint64 accountID = state->accountID();
        const qint64 userID = state->userID();
        const QMap<QString, QString> query = referenceQuery(referenceID, userID);
        QUrl url = api.makeURL(QStringLiteral("time_entries"), query);
        QSet<QUrl> visited{url};
        QList<HarvestTimeEntry> fetched;
        for (;;) {
            const QByteArray method("GET");
            const HarvestTimeEntriesPage page =
                co_await m_provider.fetchTimeEntriesPage(url, method, token, accountID, std::nullopt);
            qCInfo(Log::sync) << "Harvest API decoded" << page.timeEntries.size() << "time entries";
            fetched.append(page.timeEntries);
            if (!page.links.next)
                break;
            // Refuses a link off the API or back to a page already read.
            url = api.nextPageURL(*page.links.next, visited);
        }
        requireBound(profileID);
        for (const auto &record : fetched) {
            const bool belongs =
                record.user.id == userID && std::any_of(inputs.cbegin(), inputs.cend(), [&](const HarvestTimeEntry &r) {
                    return m_identity.isSameEntry(record, r, zone);
                });
            if (belongs)
                records->append(record);
        }
    }
}

QCoro::Task<HarvestRepairResumption>
HarvestDuplicateRepair::resumeDeferredRepairs(QList<HarvestTimeEntry> entries, HarvestAPI api,
                                              std::shared_ptr<StoredHarvestSyncState> state, QString token,
                                              QUuid profileID, bool isFullPassRequested, QSet<QUuid> keptLocalIDs)
{
    HarvestRepairResumption result;
    result.entries = entries;

    QHash<QUuid, HarvestRepairLog::Event> pending;
    for (const auto &event : m_log.loadPendingRepairs(profileID))
        pending.insert(event.localID, event);
    // A deferral only in memory is newer than any file it failed to replace.
    for (auto it = m_deferred.cbegin(); it != m_deferred.cend(); ++it)
        pending.insert(it.key(), it.value());

    const qint64 userID = state->userID();
    const QList<HarvestTimeEntry> own =
        without(entries, [&](const HarvestTimeEntry &entry) { return entry.user.id != userID; });
    const QTimeZone zone = m_provider.harvestZone();
    // Grouping, the batch index and the change tests read the same few days and clock times
    // thousands of times: each is read once.
    const HarvestDuplicateIdentity identity(HarvestDuplicateIdentity::rememberingReader());
    QList<HarvestTimeEntry> pendingRecords;
    for (const auto &event : std::as_const(pending))
        pendingRecords.append(event.records);
    const QHash<qint64, QUuid> linked =
        linkedLocalIDs(m_provider.host().storeCoordinator().context(), profileID, own + pendingRecords, identity, zone);
    auto groups = co_await identity.duplicateGroups(own, profileID, zone, nullptr, linked);
    requireBound(profileID);
    for (auto it = pending.cbegin(); it != pending.cend(); ++it)
        groups[it.key()].append(copiesOfReferencedEntry(it->records, linked, profileID));

    const QList<QUuid> keys = groups.keys();
    // Used before the first wait only; later reads ask the host again.
    StoreContext &context = m_provider.host().storeCoordinator().context();
    const auto links =
        keys.size() <= maxLinkKeys ? context.fetch<StoredHarvestRecordLink>(
            StoredHarvestRecordLink::entryLinksDescriptor(profileID, {}, {keys.cbegin(), keys.cend()}))
                                   : context.fetch<StoredHarvestRecordLink>(FetchDescriptor(
                                       StoredHarvestRecordLink::kindPredicate(profileID, HarvestRecordKind::entry)));
    QHash<QUuid, std::shared_ptr<StoredHarvestRecordLink>> linkOf;
    for (const auto &link : links)
        linkOf.insert(link->localID(), link);

    QList<QUuid> candidates;
    QSet<qint64> candidateRemoteIDs;
    for (const QUuid &localID : HarvestRepairSchedule::visitingOrder(keys)) {
        const QSet<qint64> remoteIDs = idsOf(groups.value(localID));
        if (HarvestRepairSchedule::isCandidate(linkOf.value(localID).get(), remoteIDs, pending.contains(localID))) {
            candidates.append(localID);
            candidateRemoteIDs.unite(remoteIDs);
        }
    }
    const HarvestRepairSchedule::RecordIndex batchIndex(entries, identity, zone);
    std::optional<LocalSide> side;
    const auto localSide = [&]() -> const LocalSide & {
        if (!side)
            side = readLocalSide(m_provider.host().storeCoordinator().context(), profileID, candidateRemoteIDs,
                                 QSet<QUuid>(candidates.cbegin(), candidates.cend()));
        return *side;
    };

    for (const QUuid &localID : candidates) {
        const QList<HarvestTimeEntry> groupRecords = groups.value(localID);
        const auto link = linkOf.value(localID);
        const QSet<qint64> remoteIDs = idsOf(groupRecords);
        const bool isPending = pending.contains(localID);
        const std::optional<HarvestRepairLog::Event> deferred =
            isPending ? std::optional(pending.value(localID)) : std::nullopt;
        // Harvest refused to delete or rewrite a copy: the user was told then, the wait is no failure.
        const bool wasChangeRefused = deferred && HarvestRepairErrors::isRefusedDeletionDetail(deferred->detail);
        // While Harvest keeps both copies (it refused to delete or rewrite one), the pull takes each
        // as Harvest holds it: nothing is held back for that wait.
        if (keptLocalIDs.contains(localID)) {
            if (!wasChangeRefused)
                holdBack(localSide(), localID, groupRecords, result);
            continue;
        }
        const QList<HarvestRepairLocalState> localStates = this->localStates(localSide(), localID, remoteIDs);
        // Only records sharing a key or fingerprint with a saved one can show a change.
        const QList<HarvestTimeEntry> atHand =
            deferred ? batchIndex.candidatesFor(deferred->records) : QList<HarvestTimeEntry>();
        // While Harvest refuses, the pull takes the copies as they are, so the local side changes by
        // itself: only a change in Harvest asks again before the wait is over.
        const bool changed = HarvestRepairSchedule::repairInputsChanged(
            deferred, atHand, wasChangeRefused && deferred->retry ? deferred->retry->localState : localStates, identity,
            zone);
        // A closed copy settles the group below, however long its deferral still had to wait; not
        // once Harvest refused to delete or rewrite an open copy: that waits like any deferral.
        const bool hasClosedCopy =
            !wasChangeRefused
            && std::any_of(groupRecords.cbegin(), groupRecords.cend(), &HarvestRemoteLockState::isLocked);
        if (!isFullPassRequested && !changed && !hasClosedCopy
            && !HarvestRepairSchedule::isDue(m_provider.now(), deferred->retry->after)) {
            if (!wasChangeRefused)
                holdBack(localSide(), localID, groupRecords, result);
            if (m_deferred.contains(localID))
                result.cursorsAllowed = false;
            continue;
        }

        QList<HarvestTimeEntry> repairRecords = groupRecords;
        std::exception_ptr failure;
        std::optional<HarvestTimeEntry> survivor;
        // The repair changes links and entries: read the local side again for the groups after it.
        side.reset();
        bool kept = false;
        try {
            co_await refetchRepairGroup(&repairRecords, api, state, token, profileID);
            // Harvest keeps a locked, approved or billed copy as it is: no repair could delete or
            // rewrite it. Copies carrying one reference, one of them closed, are one entry sent twice:
            // the closed copy stays and the open ones go, as long as it is a finished entry with
            // clock times for the entry here to stand for. Any other group with a closed copy would
            // only wait for ever and hold its entries back: every copy stays and the pull takes
            // each as an entry of its own; one entry that Harvest now holds twice is told once.
            if (std::any_of(repairRecords.cbegin(), repairRecords.cend(), &HarvestRemoteLockState::isLocked)) {
                const QList<HarvestTimeEntry> copies = copiesReferencing(repairRecords, profileID, localID);
                const auto closed = std::count_if(copies.cbegin(), copies.cend(), &HarvestRemoteLockState::isLocked);
                const bool closedCopyCanStay =
                    std::none_of(copies.cbegin(), copies.cend(), [](const HarvestTimeEntry &copy) {
                        return HarvestRemoteLockState::isLocked(copy) && (copy.isRunning || !copy.startedTime);
                    });
                kept = copies.size() < 2 || closed != 1 || !closedCopyCanStay;
                if (!kept)
                    repairRecords = copies;
                else if (copies.size() >= 2 && closed >= 1)
                    tellDoubled(localID, copies, profileID);
            }
            if (!kept)
                survivor = co_await repairDuplicates(repairRecords, localID, api, state, token, profileID);
        } catch (...) {
            failure = std::current_exception();
        }
        if (kept) {
            keepCopies(localID, repairRecords, profileID, isPending);
            continue;
        }
        // Copies the repair left as they are come to the pull as read, whatever became of the rest.
        if (const QList<HarvestTimeEntry> apart = m_apart.take(localID); !apart.isEmpty()) {
            const QSet<qint64> apartIDs = idsOf(apart);
            const auto isApart = [&](const HarvestTimeEntry &record) { return apartIDs.contains(record.id); };
            repairRecords = without(repairRecords, isApart);
            result.entries = without(result.entries, isApart) + apart;
        }
        if (!failure) {
            const QSet<qint64> repaired = idsOf(repairRecords);
            result.entries.removeIf([&](const HarvestTimeEntry &entry) { return repaired.contains(entry.id); });
            if (survivor)
                result.entries.append(*survivor);
            m_deferred.remove(localID);
            continue;
        }
        // Taken whatever the failure, so it never outlives this repair.
        const bool isChangeRefused = m_refusedChanges.remove(localID);
        if (!HarvestRepairErrors::isDeferrable(failure))
            std::rethrow_exception(failure);
        requireBound(profileID);
        // Harvest keeps both copies for now: the user hears once which entry it holds twice.
        if (isChangeRefused && !wasChangeRefused)
            recordDoubled(localID, repairRecords, refusalText(failure), profileID);

        const qint64 attempt = HarvestRepairSchedule::nextAttempt(changed, deferred ? deferred->retry : std::nullopt);
        HarvestRepairLog::Event event = groupEvent(QStringLiteral("deferred"), profileID, localID, repairRecords);
        event.survivorID = link ? link->remoteID() : std::nullopt;
        // Kept until the repair ends, whatever fails in between: the user was told once.
        event.detail = isChangeRefused || wasChangeRefused ? HarvestRepairErrors::refusedDeletionDetail(failure)
                                                           : HarvestRepairErrors::description(failure);
        event.retry = HarvestRepairRetry{
            attempt, m_provider.now().addSecs(HarvestRepairSchedule::delaySeconds(attempt)), localStates};
        try {
            savePending(event);
            m_deferred.remove(localID);
        } catch (const AppError &error) {
            m_deferred.insert(localID, event);
            result.cursorsAllowed = false;
            qCCritical(Log::sync).noquote() << "Could not persist deferred Harvest repair:" << error.logDescription();
        }
        if (isChangeRefused || wasChangeRefused) {
            // Harvest keeps both copies until it lets the repair go on: the pull takes each as
            // Harvest holds it, so this profile counts what Harvest counts, as the user was told.
            const QSet<qint64> listed = idsOf(result.entries);
            for (const auto &record : uniqueRecordsByID(repairRecords)) {
                if (!listed.contains(record.id))
                    result.entries.append(record);
            }
            continue;
        }
        // The refetch may have found copies the group did not hold: their links are read too.
        const LocalSide repaired = readLocalSide(m_provider.host().storeCoordinator().context(), profileID,
                                                 idsOf(repairRecords), QSet<QUuid>{localID});
        holdBack(repaired, localID, repairRecords, result);
    }
    result.entries =
        without(result.entries, [&](const HarvestTimeEntry &entry) { return result.keptRemoteIDs.contains(entry.id); });
    co_return result;
}
