// The end of a sync pass: cursors and saves, push, day pull, status and import outcome, and the one
// failure handling of every pass.
#include "HarvestDates.h"
#include "HarvestEntryFailure.h"
#include "HarvestSyncError.h"
#include "HarvestSyncPass.h"
#include "HarvestSyncProvider.h"

#include "model/StoreCoordinator.h"
#include "model/StoredHarvestSyncState.h"
#include "model/StoredRecoverableEntry.h"
#include "net/NetworkError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "prefs/Log.h"
#include "prefs/SyncProviderKind.h"

namespace {

// The latest update among the pulled entries; none when no stamp reads.
std::optional<QDateTime> latestUpdate(const QList<HarvestTimeEntry> &entries)
{
    std::optional<QDateTime> latest;
    for (const HarvestTimeEntry &entry : entries) {
        const auto updated = parseHarvestTimestamp(entry.updatedAt);
        if (updated && (!latest || *updated > *latest))
            latest = updated;
    }
    return latest;
}

QString connectedStatus(const StoredHarvestSyncState &state)
{
    return localizedText(QStringLiteral("sync.status.connected_to"), {state.accountName()});
}

struct FailureText {
    QString description;
    QString logDescription;
};

FailureText failureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AppError &error) {
        return {error.localizedDescription(), error.logDescription()};
    } catch (const std::exception &error) {
        const QString text = QString::fromLocal8Bit(error.what());
        return {text, text};
    } catch (...) {
        const QString text = QStringLiteral("unknown error");
        return {text, text};
    }
}

bool failsOnlyItsEntries(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const HarvestEntryFailure &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

QCoro::Task<> HarvestSyncProvider::completePass(HarvestSyncPass &pass)
{
    const QUuid profileID = pass.profileID;
    if (!isStillBound(profileID))
        co_return;
    StoredHarvestSyncState &state = *pass.state;

    const auto previousIncremental = state.lastIncrementalSyncAt();
    const auto previousFullScan = state.lastFullScanAt();
    const auto previousRemoteUpdate = state.lastRemoteEntryUpdatedAt();
    bool cursorsAdvanced = false;
    if (pass.cursorsAllowed) {
        if (pass.isFullPull)
            state.setLastFullScanAt(pass.startedAt);
        state.setLastIncrementalSyncAt(pass.startedAt);
        // It may move back: the pull's latest update is what the next listing starts from.
        const auto latest = latestUpdate(pass.pulled);
        state.setLastRemoteEntryUpdatedAt(latest                 ? latest
                                          : previousRemoteUpdate ? previousRemoteUpdate
                                                                 : QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
        cursorsAdvanced = true;
    }
    try {
        context().save();
    } catch (...) {
        state.setLastIncrementalSyncAt(previousIncremental);
        state.setLastFullScanAt(previousFullScan);
        state.setLastRemoteEntryUpdatedAt(previousRemoteUpdate);
        throw;
    }
    if (pass.assignments)
        m_lastCatalogueRefreshAt = pass.startedAt;

    // An entry Harvest refused (it may refuse it again at every pass) or whose edit gave way to
    // Harvest's locked version concerns that entry only: the rest of the pass still runs, and the
    // failure naming the entries ends it afterwards.
    std::exception_ptr entryFailure;
    try {
        co_await pushLocalEntries(pass.api, pass.state, pass.token, profileID, pass.keptLocalIDs);
    } catch (...) {
        entryFailure = std::current_exception();
    }
    if (entryFailure && !failsOnlyItsEntries(entryFailure))
        std::rethrow_exception(entryFailure);
    if (!isStillBound(profileID))
        co_return;
    const bool dayRepairPending =
        co_await pullPendingDays(pass.api, pass.state, pass.token, profileID, pass.isFullPull, pass.keptLocalIDs);
    if (!isStillBound(profileID))
        co_return;

    const bool incomplete = pass.isRepairPending || dayRepairPending;
    const auto previousFullReconciliation = state.lastFullReconciliationAt();
    if (cursorsAdvanced && !incomplete && !entryFailure && state.lastFullScanAt())
        state.setLastFullReconciliationAt(state.lastFullScanAt());
    try {
        StoredRecoverableEntry::purgeExpired(context(), now());
        context().save();
    } catch (...) {
        state.setLastFullReconciliationAt(previousFullReconciliation);
        throw;
    }
    if (entryFailure) {
        // What the pass pulled is stored: shown now, not only once the entry goes through.
        m_host.reloadFromStore();
        std::rethrow_exception(entryFailure);
    }
    finishSuccessfulPass(pass, incomplete);
}

void HarvestSyncProvider::finishSuccessfulPass(const HarvestSyncPass &pass, bool incomplete)
{
    update(m_lastSyncedAt, std::optional(pass.startedAt));
    update(m_status, connectedStatus(*pass.state));
    if (incomplete) {
        const QString deferred = HarvestSyncError(HarvestSyncError::Case::repairDeferred).localizedDescription();
        update(m_lastError, std::optional(deferred));
        update(m_status, localizedText(QStringLiteral("sync.harvest.status.repair_pending")));
        if (pass.importID)
            failInitialImport(*pass.importID, deferred);
    } else if (pass.importID) {
        completeInitialImport(*pass.importID, localizedText(QStringLiteral("sync.harvest.initial_import.complete")));
    }
    m_host.reloadFromStore();
}

void HarvestSyncProvider::failPass(const HarvestSyncPass &pass, const std::exception_ptr &failure)
{
    if (isCancellationError(failure)) {
        if (pass.importID)
            failInitialImport(*pass.importID,
                              localizedText(QStringLiteral("sync.initial_import.interrupted"),
                                            {syncProviderKindDisplayName(kind())}));
        // A stopped provider's status belongs to whoever stopped it (a disconnect says "not connected").
        if (!m_stopped)
            update(m_status, connectedStatus(*pass.state));
        return;
    }
    // Stopped: nothing of the pass is shown any more.
    if (m_stopped)
        return;
    const FailureText text = failureText(failure);
    qCCritical(Log::sync).noquote() << QStringLiteral("Harvest sync failed: %1").arg(text.logDescription);
    const bool offline = isOfflineError(failure);
    update(m_hasOfflineError, offline);
    update(m_lastError, offline ? std::nullopt : std::optional(text.description));
    update(m_status, localizedText(offline ? QStringLiteral("sync.status.offline") : QStringLiteral("sync.status.failed")));
    if (pass.importID)
        failInitialImport(*pass.importID, text.description);
}
