// The end of a sync pass: cursors and saves, push, day pull, status and import outcome, and the one
// failure handling of every pass.
#include "HarvestDates.h"
#include "HarvestEntryFailure.h"
#include "HarvestSyncError.h"
#include "HarvestSyncPass.h"
#include "HarvestSyncProvider.h"

#include "model/HarvestConfig.h"
#include "model/StoreCoordinator.h"
#include "model/StoredHarvestSyncState.h"
#include "model/StoredHarvestUndoneChange.h"
#include "model/StoredRecoverableEntry.h"
#include "net/NetworkError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"
#include "platform/store/StoreError.h"
#include "prefs/BundleInfo.h"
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

// The refusals of a push's entry failure: its undone changes are told from the store. Any other
// failure is thrown.
std::optional<HarvestEntryFailure> refusalsOf(const std::exception_ptr &failure)
{
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const HarvestEntryFailure &entries) {
        return entries.refusals();
    }
}

HarvestEntryFailure undoneChangeFailure(const StoredHarvestUndoneChange &change)
{
    if (change.kind() == HarvestUndoneChangeKind::deletionUndone)
        return HarvestEntryFailure::deletionUndone(change.entryText(), change.entryID(), change.lockReason());
    if (change.kind() == HarvestUndoneChangeKind::doubled)
        return HarvestEntryFailure::doubled(change.entryText(), change.entryID(), change.lockReason());
    if (change.kind() == HarvestUndoneChangeKind::editReplacedByClosedCopy)
        return HarvestEntryFailure::editReplacedByClosedCopy(change.entryText(), change.entryID(), change.lockReason());
    return HarvestEntryFailure::editReplaced(change.entryText(), change.entryID(), change.lockReason());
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
    std::exception_ptr pushFailure;
    try {
        co_await pushLocalEntries(pass.api, pass.state, pass.token, profileID, pass.keptLocalIDs);
    } catch (...) {
        pushFailure = std::current_exception();
    }
    const std::optional<HarvestEntryFailure> refusals = refusalsOf(pushFailure);
    // A change Harvest undid went through as far as Harvest lets it: told, it fails nothing.
    const bool entryFailure = refusals.has_value();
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
    QList<HarvestEntryFailure> told = takeUndoneChanges(profileID);
    // The pass stored what it could, whatever Harvest refused: the flush owed to the import is tried.
    flushOwedImport(pass);
    if (refusals) {
        // What the pass pulled shows all the same: its failure reloads the host.
        told.append(*refusals);
        pass.repairDeferred = incomplete;
        throw HarvestEntryFailure::joined(told);
    }
    finishSuccessfulPass(pass, incomplete);
    if (!told.isEmpty()) {
        // Told as the pass's message, before what else it has to say.
        const HarvestEntryFailure notices = HarvestEntryFailure::joined(told);
        qCWarning(Log::sync).noquote() << notices.logDescription();
        // Alone, the notices fail nothing: the pass went through.
        const std::optional<QString> shown = m_lastError;
        if (shown)
            showError(
                localizedText(QStringLiteral("sync.harvest.error.entries"), {notices.localizedDescription(), *shown}));
        else
            showError(notices.localizedDescription(), true);
    }
}

QList<HarvestEntryFailure> HarvestSyncProvider::takeUndoneChanges(const QUuid &profileID)
{
    QList<HarvestEntryFailure> told;
    if (!isStillBound(profileID))
        return told;
    try {
        for (const auto &change : StoredHarvestUndoneChange::ofConnection(context(), profileID)) {
            told.append(undoneChangeFailure(*change));
            context().deleteRecord(change);
        }
        context().save();
    } catch (const AppError &error) {
        // Told now all the same; whatever is still stored is told again by a later pass.
        qCWarning(Log::sync).noquote() << "Harvest notices could not be marked told:" << error.logDescription();
    }
    return told;
}

void HarvestSyncProvider::flushOwedImport(HarvestSyncPass &pass)
{
    // The initial import fills the store wholesale: done, it is in the file itself, not only in its
    // log. Held up, the import is saved all the same, and the close writes it into the file. Until
    // that succeeds it is owed, and every later pass tries again, in this run or a later one.
    const HarvestConfig config{pass.profileID};
    const bool imported = pass.importID && pass.storesPulled;
    if (std::exchange(pass.flushTried, true) || (!imported && !config.importFlushOwed()))
        return;
    // Not noted, the flush is owed in this run alone: once it ends, nothing tries it again.
    const bool noted = config.setImportFlushOwed(true);
    if (!noted)
        qCCritical(Log::sync) << "The import's owed flush could not be noted in the settings file";
    try {
        if (const auto heldUp = context().container().makeFileStandAloneUnlessHeldUp())
            qCWarning(Log::sync).noquote()
                << QStringLiteral("The import is saved, but not yet written from the log into the store file: %1")
                       .arg(*heldUp);
        else if (!config.setImportFlushOwed(false))
            qCWarning(Log::sync) << "The import's flush is done, but its mark could not be removed from the settings file";
        return;
    } catch (const UnflushedSaveError &error) {
        // Saved and shown, so the import is done; told at every pass while the disk refuses.
        qCCritical(Log::sync).noquote()
            << QStringLiteral("The import is saved, but not flushed to the disk: %1").arg(error.logDescription());
        pass.unflushed = localizedText(QStringLiteral("sync.error.saved_not_on_disk"), {error.localizedDescription()});
    } catch (const StoreError &error) {
        // The file refuses the log (damaged, its log cut): told beside whatever else the pass has to
        // say, never instead of it; the flush stays owed.
        qCCritical(Log::sync).noquote()
            << QStringLiteral("The import is saved, but could not be written into the store file: %1")
                   .arg(error.logDescription());
        pass.unflushed = error.localizedDescription();
    }
    if (!noted)
        pass.unflushed = localizedText(QStringLiteral("sync.notice.joined"),
                                       {*pass.unflushed, localizedText(QStringLiteral("sync.error.flush_not_noted"),
                                                                       {appDisplayName()})});
}

void HarvestSyncProvider::finishSuccessfulPass(const HarvestSyncPass &pass, bool incomplete)
{
    const std::optional<QString> &unflushed = pass.unflushed;
    if (unflushed)
        showError(unflushed);
    update(m_lastSyncedAt, std::optional(pass.startedAt));
    update(m_status, connectedStatus(*pass.state));
    if (incomplete) {
        QString deferred = HarvestSyncError(HarvestSyncError::Case::repairDeferred).localizedDescription();
        // The wait does not hide that the disk may not hold the import yet.
        if (unflushed)
            deferred = localizedText(QStringLiteral("sync.notice.joined"), {deferred, *unflushed});
        showError(std::optional(deferred));
        update(m_status, localizedText(QStringLiteral("sync.harvest.status.repair_pending")));
        if (pass.importID)
            failInitialImport(*pass.importID, deferred);
    } else if (pass.importID) {
        QString complete = localizedText(QStringLiteral("sync.harvest.initial_import.complete"));
        // Complete, as the store holds it; the sheet does not hide that the disk has not confirmed it.
        if (unflushed)
            complete = localizedText(QStringLiteral("sync.notice.joined"), {complete, *unflushed});
        completeInitialImport(*pass.importID, complete);
    }
    m_host.reloadFromStore();
}

void HarvestSyncProvider::failPass(const HarvestSyncPass &pass, const std::exception_ptr &failure)
{
    if (isCancellationError(failure)) {
        if (pass.importID)
            failInitialImport(*pass.importID, localizedText(QStringLiteral("sync.initial_import.interrupted"),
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
    // A refusal hides neither a repair left for later nor that the disk may not hold the import yet.
    QString described = text.description;
    if (pass.repairDeferred)
        described =
            localizedText(QStringLiteral("sync.notice.joined"),
                          {described, HarvestSyncError(HarvestSyncError::Case::repairDeferred).localizedDescription()});
    if (pass.unflushed)
        described = localizedText(QStringLiteral("sync.notice.joined"), {described, *pass.unflushed});
    std::optional<QString> shown = offline ? pass.unflushed : std::optional(described);
    // The changes Harvest undid before the pass failed are told with its failure, offline too.
    if (const QList<HarvestEntryFailure> told = takeUndoneChanges(pass.profileID); !told.isEmpty()) {
        const HarvestEntryFailure notices = HarvestEntryFailure::joined(told);
        qCWarning(Log::sync).noquote() << notices.logDescription();
        shown = shown ? localizedText(QStringLiteral("sync.harvest.error.entries"),
                                      {notices.localizedDescription(), *shown})
                      : notices.localizedDescription();
    }
    update(m_hasOfflineError, offline);
    showError(shown);
    update(m_status, localizedText(offline               ? QStringLiteral("sync.status.offline")
                                   : pass.repairDeferred ? QStringLiteral("sync.harvest.status.repair_pending")
                                                         : QStringLiteral("sync.status.failed")));
    if (pass.importID)
        failInitialImport(*pass.importID, described);
    // What the pass stored before it failed (a project renamed in Harvest) shows now, not only
    // after a good pass.
    if (pass.storesPulled && isStillBound(pass.profileID))
        m_host.reloadFromStore();
}
