// The days whose Harvest entries are listed again, and the linked entries a listing lacked.
#include "HarvestAPIError.h"
#include "HarvestPullReconciler.h"
#include "HarvestSyncError.h"
#include "HarvestSyncProvider.h"

#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "model/StoredHarvestDurationEntry.h"
#include "model/StoredHarvestPendingDay.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredHarvestSyncState.h"
#include "model/StoredRecoverableEntry.h"
#include "net/TaskCancellation.h"
#include "platform/store/StoreContext.h"

#include <algorithm>
#include <map>

namespace {

// Brings days back in line with Harvest by listing their entries again and asking one by one for
// linked entries a listing left out. pullPendingDays joins the queued days with a recent window,
// then for each range lists, resumes deferred repairs, reconciles and verifies, in that order.
// Other code can suspend the pass's profile at each request, so the binding is checked again after
// it and a lost one ends the work with CancellationError. Queue rows and the window's stamp change
// only after every range has succeeded, so a failed run is repeated.
constexpr int recentWindowDays = 14;

// Rethrows the stored exception to read its type. Only an HTTP 404 counts as proof that the entry
// is gone; a timeout, a 500 or a foreign exception type gives false, and the callers then rethrow
// it.
bool isNotFound(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HarvestAPIError &apiError) {
        return apiError.errorCase() == HarvestAPIError::Case::http && apiError.status() == 404;
    } catch (...) {
        return false;
    }
}

// Built outside the coroutines: g++ 12 rejects string literals in a braced list there.
QMap<QString, QString> rangeQuery(const std::pair<QString, QString> &range)
{
    return {{QStringLiteral("from"), range.first}, {QStringLiteral("to"), range.second}};
}

} // namespace

void HarvestSyncProvider::queuePendingDay(const QString &day)
{
    StoredHarvestPendingDay::enqueue(context(), profileID(), day);
}

// Reconciles entries that are only part of the account. Where runPass hands over its assignments
// and isFullPull, this gives none and false, so the few entries are not presented as a complete
// listing.
QCoro::Task<> HarvestSyncProvider::reconcileEntries(QList<HarvestTimeEntry> entries, QUuid profileID)
{
    HarvestPullReconciler reconciler(context(), nullptr, [this, profileID] { return isStillBound(profileID); });
    co_await reconciler.reconcile(std::nullopt, std::move(entries), profileID, harvestZone().id(), false, {}, {});
}

// Completes a full listing before it is reconciled: each remote id known locally but not listed is
// fetched singly. Entries still there are appended, those answered with 404 stay out, and those of
// another user are locked and reported by local id.
QCoro::Task<HarvestVerifiedListing>
HarvestSyncProvider::verifyMissingEntries(QList<HarvestTimeEntry> pulled, HarvestAPI api,
                                          std::shared_ptr<StoredHarvestSyncState> state, QString token, QUuid profileID)
{
    const auto links = context().fetch<StoredHarvestRecordLink>(
        FetchDescriptor(StoredHarvestRecordLink::kindPredicate(profileID, HarvestRecordKind::entry)));
    const auto mirrors =
        context().fetch<StoredHarvestDurationEntry>(FetchDescriptor(field("connectionID") == profileID));

    HarvestVerifiedListing verified;
    // Several links may name one remote id (a retired link beside a new one).
    std::map<qint64, QList<std::shared_ptr<StoredHarvestRecordLink>>> missing;
    for (const auto &link : links) {
        // A link without a remote id has nothing to ask for, and one awaiting deletion is not to
        // be brought back.
        if (link->isDeletionPending() || !link->remoteID())
            continue;
        // No listing returns another user's entries: asking again would fail every pass.
        if (isLockedForOtherUser(*link)) {
            verified.otherUserLocalIDs.insert(link->localID());
            continue;
        }
        missing[*link->remoteID()].append(link);
    }
    // A mirror may have no link. Its id then gets an empty list and is still asked for, while an
    // id already present keeps its links.
    for (const auto &mirror : mirrors)
        missing.try_emplace(mirror->remoteID());
    // Must come after both loops that fill the map: with ids 1, 2 and 3 known and 1 and 3 pulled,
    // only 2 is requested.
    for (const auto &entry : pulled)
        missing.erase(entry.id);

    verified.entries = std::move(pulled);
    for (const auto &[remoteID, remoteLinks] : missing) {
        std::optional<HarvestTimeEntry> remote;
        std::exception_ptr failure;
        try {
            remote = co_await api.fetchTimeEntry(remoteID, state->accountID(), token);
        } catch (...) {
            failure = std::current_exception();
        }
        // Any failure but a 404 leaves the entry's fate unknown, so the whole verification stops
        // rather than let it pass for deleted.
        if (failure && !isNotFound(failure))
            std::rethrow_exception(failure);
        if (!isStillBound(profileID))
            throw CancellationError();
        if (failure)
            continue;
        // The entry now belongs to someone else. Every link naming it is locked, and the local ids
        // go back so that runPass can keep the reconcile off them.
        if (remote->user.id != state->userID()) {
            for (const auto &link : remoteLinks) {
                lockForOtherUser(*link);
                verified.otherUserLocalIDs.insert(link->localID());
            }
            continue;
        }
        verified.entries.append(*remote);
    }
    co_return verified;
}

// Checks the local entries dated in the range whose remote id the listing lacks. The reference
// parameters live in the awaiting coroutine's frame, so this must be awaited directly and not
// started and left.
QCoro::Task<> HarvestSyncProvider::verifyRange(const std::pair<QString, QString> &range,
                                               const QList<HarvestTimeEntry> &listing, const QSet<QUuid> &keptLocalIDs,
                                               const HarvestAPI &api,
                                               const std::shared_ptr<StoredHarvestSyncState> &state,
                                               const QString &token, const QUuid &profileID, const QDateTime &startTime)
{
    if (!isStillBound(profileID))
        throw CancellationError();
    QHash<QUuid, std::shared_ptr<StoredEntry>> entriesByID;
    std::vector<QUuid> localIDs;
    // Read after the listing was reconciled, so the dates compared are those it has just written.
    // Both ends of the range are included.
    for (const auto &entry : context().fetch<StoredEntry>(
             FetchDescriptor(field("spentDate") >= range.first && field("spentDate") <= range.second))) {
        entriesByID.insert(entry->id(), entry);
        localIDs.push_back(entry->id());
    }
    const auto links = StoredHarvestRecordLink::fetchEntryLinks(context(), profileID, {}, localIDs);
    QSet<qint64> listed;
    for (const auto &entry : listing)
        listed.insert(entry.id);

    for (const auto &link : links) {
        // Entries the repair keeps back, listed ones and those locked for another user need no
        // request.
        if (keptLocalIDs.contains(link->localID()) || !link->remoteID() || listed.contains(*link->remoteID())
            || isLockedForOtherUser(*link))
            continue;
        std::optional<HarvestTimeEntry> remote;
        std::exception_ptr failure;
        try {
            remote = co_await api.fetchTimeEntry(*link->remoteID(), state->accountID(), token);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure && !isNotFound(failure))
            std::rethrow_exception(failure);
        if (!isStillBound(profileID))
            throw CancellationError();
        // A 404 confirms the deletion: the local entry is handed over for archiving as
        // recoverable, with the start of the run as its time.
        if (failure) {
            StoredRecoverableEntry::archiveRemoteDeletion(entriesByID.value(link->localID()), *link, context(),
                                                          startTime);
            continue;
        }
        if (remote->user.id != state->userID()) {
            lockForOtherUser(*link);
            continue;
        }
        // The entry exists but not in this range, for example because it was moved to another day,
        // so its current state is reconciled on its own.
        QList<HarvestTimeEntry> single;
        single.append(*remote);
        co_await reconcileEntries(std::move(single), profileID);
    }
}

// Turns queued days into one-day ranges and adds the window. ISO dates sort as text in calendar
// order: with a window of 2024-03-01 to 2024-03-14, queued 2024-03-05 is dropped and 2024-02-20
// becomes a range of its own, placed first.
QList<std::pair<QString, QString>>
HarvestSyncProvider::pullRanges(const QStringList &queuedDays, const std::optional<std::pair<QString, QString>> &window)
{
    QList<std::pair<QString, QString>> ranges;
    for (const QString &day : queuedDays) {
        // The window's one listing covers the days inside it.
        if (window && day >= window->first && day <= window->second)
            continue;
        ranges.append({day, day});
    }
    if (window)
        ranges.append(*window);
    std::stable_sort(ranges.begin(), ranges.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return ranges;
}

QCoro::Task<bool> HarvestSyncProvider::pullPendingDays(HarvestAPI api, std::shared_ptr<StoredHarvestSyncState> state,
                                                       QString token, QUuid profileID, bool isFullPull,
                                                       QSet<QUuid> keepLocalIDs)
{
    // Taken before the first request, so the stamp written at the end does not cover time that
    // passed while the listings ran.
    const QDateTime startTime = now();
    const auto queued = context().fetch<StoredHarvestPendingDay>(FetchDescriptor(field("connectionID") == profileID));
    // Remembers each row's generation as it was before the requests, to tell later whether the day
    // was queued again meanwhile.
    QHash<QString, QUuid> snapshot;
    QStringList days;
    for (const auto &day : queued) {
        snapshot.insert(day->id(), day->generation());
        days.append(day->day());
    }
    const auto stamp = state->lastRecentReconciliationAt();
    // Without a stamp the window has never been listed and is due at once.
    const bool windowDue = !stamp || stamp->secsTo(startTime) >= recentReconciliationInterval;
    std::optional<std::pair<QString, QString>> window;
    // A full pull needs no window of its own, yet it still renews the stamp below.
    if (windowDue && !isFullPull) {
        // The Harvest user's days, which may begin before or after the system's.
        const QDate today = startTime.toTimeZone(harvestZone()).date();
        // Both ends count, hence the 1: for today 2024-03-14 the first day is 13 days back,
        // 2024-03-01, which makes 14 days.
        window = std::pair{today.addDays(1 - recentWindowDays).toString(Qt::ISODate), today.toString(Qt::ISODate)};
    }

    bool repairPending = false;
    QSet<QUuid> keep = keepLocalIDs;
    for (const auto &range : pullRanges(days, window)) {
        const auto listing =
            co_await listTimeEntries(api, state->accountID(), state->userID(), token, rangeQuery(range));
        if (!isStillBound(profileID))
            throw CancellationError();
        const auto resumption =
            co_await duplicateRepair().resumeDeferredRepairs(listing, api, state, token, profileID, false, keep);
        if (!isStillBound(profileID))
            throw CancellationError();
        // What one range's repair keeps back is passed on to the repairs of the ranges after it.
        keep.unite(resumption.keptLocalIDs);
        // Thrown before the reconcile, the row deletion and the stamp, so the days remain queued
        // for another run.
        if (!resumption.cursorsAllowed)
            throw HarvestSyncError(HarvestSyncError::Case::repairLogUnavailable);
        co_await reconcileEntries(resumption.entries, profileID);
        // Gets the raw listing, not resumption.entries: an entry the repair withheld was still
        // listed and must not be looked up as missing.
        co_await verifyRange(range, listing, resumption.keptLocalIDs, api, state, token, profileID, startTime);
        repairPending = repairPending || resumption.isRepairPending;
    }

    // A row whose generation moved on was queued again during the run and stays, since the listing
    // may predate that change.
    for (const auto &day : queued) {
        if (!day->isDeleted() && day->generation() == snapshot.value(day->id()))
            context().deleteRecord(day);
    }
    if (windowDue || isFullPull)
        state->setLastRecentReconciliationAt(startTime);
    context().save();
    co_return repairPending;
}
