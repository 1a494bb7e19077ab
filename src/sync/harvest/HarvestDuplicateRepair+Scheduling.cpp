// Resuming deferred duplicate repairs between a pull and its reconcile, with growing delays.
#include "HarvestDuplicateRepair.h"

#include "HarvestRepairErrors.h"
#include "HarvestRepairSchedule.h"
#include "HarvestSyncProvider.h"

#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredHarvestSyncState.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "net/TaskCancellation.h"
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

QSet<qint64> idsOf(const QList<HarvestTimeEntry> &records)
{
    QSet<qint64> ids;
    for (const auto &record : records)
        ids.insert(record.id);
    return ids;
}

} // namespace

HarvestRepairLocalState HarvestDuplicateRepair::makeLocalState(const StoredHarvestRecordLink &link) const
{
    HarvestRepairLocalState state;
    state.id = link.localID();
    state.dirty = link.isDirty();
    state.deleting = link.isDeletionPending();
    state.remoteID = link.remoteID();
    if (const auto entry = m_provider.storedEntry(link.localID())) {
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

QList<HarvestRepairLocalState> HarvestDuplicateRepair::currentLocalStates(const QUuid &localID,
                                                                          const QSet<qint64> &remoteIDs,
                                                                          const QUuid &connectionID) const
{
    auto links = StoredHarvestRecordLink::fetchEntryLinks(m_provider.host().storeCoordinator().context(), connectionID,
                                                          {remoteIDs.cbegin(), remoteIDs.cend()}, {localID});
    std::stable_sort(links.begin(), links.end(), [](const auto &a, const auto &b) {
        return HarvestRepairSchedule::isBeforeByText(a->localID(), b->localID());
    });
    QList<HarvestRepairLocalState> states;
    for (const auto &link : links)
        states.append(makeLocalState(*link));
    return states;
}

void HarvestDuplicateRepair::holdBack(const QUuid &localID, const QList<HarvestTimeEntry> &records,
                                      const QUuid &connectionID, HarvestRepairResumption &result) const
{
    const QSet<qint64> ids = idsOf(records);
    const auto links = StoredHarvestRecordLink::fetchEntryLinks(m_provider.host().storeCoordinator().context(),
                                                                connectionID, {ids.cbegin(), ids.cend()}, {localID});
    result.isRepairPending = true;
    result.keptLocalIDs.insert(localID);
    result.keptRemoteIDs.unite(ids);
    for (const auto &link : links) {
        result.keptLocalIDs.insert(link->localID());
        if (link->remoteID())
            result.keptRemoteIDs.insert(*link->remoteID());
    }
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

    QList<HarvestTimeEntry> own;
    std::copy_if(entries.cbegin(), entries.cend(), std::back_inserter(own),
                 [&](const HarvestTimeEntry &entry) { return entry.user.id == state->userID(); });
    const QTimeZone zone = m_provider.harvestZone();
    auto groups = co_await m_identity.duplicateGroups(own, profileID, zone);
    requireBound(profileID);
    for (auto it = pending.cbegin(); it != pending.cend(); ++it)
        groups[it.key()].append(it->records);

    StoreContext &context = m_provider.host().storeCoordinator().context();
    const QList<QUuid> keys = groups.keys();
    const auto links =
        keys.size() <= maxLinkKeys ? context.fetch<StoredHarvestRecordLink>(
            StoredHarvestRecordLink::entryLinksDescriptor(profileID, {}, {keys.cbegin(), keys.cend()}))
                                   : context.fetch<StoredHarvestRecordLink>(FetchDescriptor(
                                       StoredHarvestRecordLink::kindPredicate(profileID, HarvestRecordKind::entry)));
    QHash<QUuid, std::shared_ptr<StoredHarvestRecordLink>> linkOf;
    for (const auto &link : links)
        linkOf.insert(link->localID(), link);

    for (const QUuid &localID : HarvestRepairSchedule::visitingOrder(keys)) {
        const QList<HarvestTimeEntry> groupRecords = groups.value(localID);
        const auto link = linkOf.value(localID);
        const QSet<qint64> remoteIDs = idsOf(groupRecords);
        const bool isPending = pending.contains(localID);
        if (!HarvestRepairSchedule::isCandidate(link.get(), remoteIDs, isPending))
            continue;
        if (keptLocalIDs.contains(localID)) {
            holdBack(localID, groupRecords, profileID, result);
            continue;
        }
        const std::optional<HarvestRepairLog::Event> deferred =
            isPending ? std::optional(pending.value(localID)) : std::nullopt;
        const QList<HarvestRepairLocalState> localStates = currentLocalStates(localID, remoteIDs, profileID);
        const bool changed =
            HarvestRepairSchedule::repairInputsChanged(deferred, entries, localStates, m_identity, zone);
        if (!isFullPassRequested && !changed
            && !HarvestRepairSchedule::isDue(m_provider.now(), deferred->retry->after)) {
            holdBack(localID, groupRecords, profileID, result);
            if (m_deferred.contains(localID))
                result.cursorsAllowed = false;
            continue;
        }

        QList<HarvestTimeEntry> repairRecords = groupRecords;
        std::exception_ptr failure;
        std::optional<HarvestTimeEntry> survivor;
        try {
            co_await refetchRepairGroup(&repairRecords, api, state, token, profileID);
            survivor = co_await repairDuplicates(repairRecords, localID, api, state, token, profileID);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) {
            const QSet<qint64> repaired = idsOf(repairRecords);
            result.entries.removeIf([&](const HarvestTimeEntry &entry) { return repaired.contains(entry.id); });
            if (survivor)
                result.entries.append(*survivor);
            m_deferred.remove(localID);
            continue;
        }
        if (!HarvestRepairErrors::isDeferrable(failure))
            std::rethrow_exception(failure);
        requireBound(profileID);

        const qint64 attempt = HarvestRepairSchedule::nextAttempt(changed, deferred ? deferred->retry : std::nullopt);
        HarvestRepairLog::Event event;
        event.timestamp = QDateTime::currentDateTimeUtc();
        event.operationID = QUuid::createUuid();
        event.profileID = profileID;
        event.localID = localID;
        event.phase = QStringLiteral("deferred");
        event.survivorID = link ? link->remoteID() : std::nullopt;
        event.records = uniqueRecordsByID(repairRecords);
        event.detail = HarvestRepairErrors::description(failure);
        event.retry = HarvestRepairRetry{
            attempt, m_provider.now().addSecs(HarvestRepairSchedule::delaySeconds(attempt)), localStates};
        try {
            m_log.savePendingRepair(event);
            m_deferred.remove(localID);
        } catch (const AppError &error) {
            m_deferred.insert(localID, event);
            result.cursorsAllowed = false;
            qCCritical(Log::sync).noquote() << "Could not persist deferred Harvest repair:" << error.logDescription();
        }
        holdBack(localID, repairRecords, profileID, result);
    }
    result.entries.removeIf([&](const HarvestTimeEntry &entry) { return result.keptRemoteIDs.contains(entry.id); });
    co_return result;
}
