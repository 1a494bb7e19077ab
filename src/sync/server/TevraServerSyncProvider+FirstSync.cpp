// The two ends of a connection: preparing the store and the first sync, and disconnecting.
#include "ServerLocalRecords.h"
#include "ServerPushData.h"
#include "SyncMutation.h"
#include "TevraServerSyncProvider.h"
#include "model/StoreCoordinator.h"
#include "model/StoreWideOperations.h"
#include "model/StoredBreak.h"
#include "model/StoredClient.h"
#include "model/StoredDayOff.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "model/StoredTevraChangeBase.h"
#include "model/StoredTevraConfirmedDeletion.h"
#include "model/StoredTevraDeletedProject.h"
#include "model/StoredTevraEntryClearedWithProject.h"
#include "model/StoredTevraKeptRecord.h"
#include "model/StoredTevraOwnCreate.h"
#include "model/StoredTevraPendingReference.h"
#include "model/StoredTevraSentChange.h"
#include "model/StoredTevraSyncRecord.h"
#include "model/StoredTevraTaskDeletedWithProject.h"
#include "model/StoredTevraTaskKeptValues.h"
#include "model/SyncConfig.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/Predicate.h"
#include "platform/store/StoreContext.h"
#include "prefs/Log.h"
#include "sync/SyncHost.h"

#include <QHash>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSet>
#include <functional>
#include <map>
#include <vector>

namespace {

// A record of the kept store, or one deleted here: the server may hold it already, so it is kept
// as such until the feed tells.
std::shared_ptr<StoredTevraSyncRecord> keepForUpload(StoreContext &context, const QUuid &profileID, SyncRecordKind kind,
                                                     const QUuid &id, bool deleted)
{
    const auto row = StoredTevraSyncRecord::init(profileID, kind, id, 0, deleted, deleted);
    context.insert(row);
    context.insert(StoredTevraKeptRecord::init(row->id(), profileID));
    return row;
}

// Each record goes out as a create sent before whose answer never came: one the server does not
// hold takes it; one it holds refuses it, and the feed settles the record at the server's values.
// Only a change made here from now on goes out over them. A record with a change of the user's the
// server may not hold (`edited`) goes out as a change made here instead: refused by a server that
// holds the record, it is rebased on the revision the feed tells, never settled away. Records in
// `kept` keep their bookkeeping as it is.
template <typename T>
void markForUpload(StoreContext &context, const QUuid &profileID, SyncRecordKind kind, const QSet<QString> &kept,
                   const QSet<QString> &edited)
{
    for (const auto &record : context.fetch<T>()) {
        const QString key = StoredTevraSyncRecord::makeID(profileID, kind, record->id());
        if (kept.contains(key))
            continue;
        const auto row = keepForUpload(context, profileID, kind, record->id(), false);
        if (edited.contains(key)) {
            row->setIsDirty(true);
            continue;
        }
        const auto create = SyncMutation::ofRecord(kind, record->id(), std::nullopt, pushData(*record));
        context.insert(StoredTevraSentChange::init(row->id(), profileID, create.toText()));
    }
}

// Tasks held without a project wait, out of sight, for the rest of a feed. The same server sends its
// whole feed again: such a task keeps its bookkeeping and waits on, so it stays the record it was
// (favourites and all) when it comes again, and goes as its project did when it does not. Another
// server's feed never names it: it goes here only, never as a deletion of the user's. Returns the
// bookkeeping row ids of the tasks that wait on.
QSet<QString> settleWaitingTasks(StoreContext &context, const QUuid &profileID, bool sameServer)
{
    QSet<QString> waiting;
    QSet<QString> referenced;
    for (const auto &reference : context.fetch<StoredTevraPendingReference>()) {
        if (sameServer && reference->connectionID() == profileID && reference->kind() == SyncRecordKind::task)
            referenced.insert(StoredTevraSyncRecord::makeID(profileID, SyncRecordKind::task, reference->localID()));
    }
    QSet<QString> booked;
    for (const auto &row : context.fetch<StoredTevraSyncRecord>()) {
        if (referenced.contains(row->id()) && !row->isDeletionPending())
            booked.insert(row->id());
    }
    for (const auto &task : context.fetch<StoredTask>()) {
        if (task->project())
            continue;
        const QString key = StoredTevraSyncRecord::makeID(profileID, SyncRecordKind::task, task->id());
        if (booked.contains(key))
            waiting.insert(key);
        else
            context.deleteRecord(task);
    }
    return waiting;
}

// The records deleted here whose deletion the server may not have heard of yet: ones it held (a
// revision, a change sent without an answer, a record of a store kept before). The user's last word
// on them stays. A deletion of a record the server never held has nothing to tell.
std::vector<std::pair<SyncRecordKind, QUuid>> deletionsToKeep(StoreContext &context)
{
    QSet<QString> mayBeHeld;
    for (const auto &sent : context.fetch<StoredTevraSentChange>())
        mayBeHeld.insert(sent->id());
    for (const auto &kept : context.fetch<StoredTevraKeptRecord>())
        mayBeHeld.insert(kept->id());
    std::vector<std::pair<SyncRecordKind, QUuid>> deletions;
    for (const auto &row : context.fetch<StoredTevraSyncRecord>()) {
        if (row->isDeletionPending() && (row->serverRev() != 0 || mayBeHeld.contains(row->id())))
            deletions.emplace_back(row->kind(), row->localID());
    }
    return deletions;
}

// The bookkeeping rows of records that still hold a change of the user the server may not have taken
// (due, or an edit sent without an answer), by the revision the server gave the record (0: none).
QHash<QString, qint64> changesNotTaken(StoreContext &context, const QUuid &profileID)
{
    QSet<QString> unanswered;
    for (const auto &sent : context.fetch<StoredTevraSentChange>())
        unanswered.insert(sent->id());
    std::map<SyncRecordKind, std::vector<std::shared_ptr<StoredTevraSyncRecord>>> byKind;
    for (auto &row : context.fetch<StoredTevraSyncRecord>()) {
        if (row->connectionID() == profileID && !row->isDeletionPending()
            && (row->isDirty() || (row->serverRev() != 0 && unanswered.contains(row->id()))))
            byKind[row->kind()].push_back(row);
    }
    QHash<QString, qint64> pending;
    for (const auto &[kind, rows] : byKind) {
        QList<QUuid> ids;
        for (const auto &row : rows)
            ids.append(row->localID());
        // A record gone meanwhile (a task that waited for its project) has no change left to keep.
        const auto held = fetchLocalRecords(context, kind, ids);
        for (const auto &row : rows) {
            if (held.contains(row->localID()))
                pending.insert(row->id(), row->serverRev());
        }
    }
    return pending;
}

// Removes every record of type T but those under the bookkeeping row ids in `keep`.
template <typename T>
void dropAllBut(StoreContext &context, const QSet<QString> &keep)
{
    for (const auto &record : context.fetch<T>()) {
        if (!keep.contains(record->id()))
            context.deleteRecord(record);
    }
}

// What a wipe removes that the connection before still needs: the data, or the bookkeeping of a
// change not yet sent (a deletion leaves only that).
bool holdsSyncState(StoreContext &context)
{
    return storeHasData(context) || context.fetchCount<StoredTevraSyncRecord>() > 0;
}

// Writes one safety copy of the store in `context`, in place of the one before when `again`; false
// when a save of the user landed while it was written, so the copy misses that save and a wipe after
// it would lose it. A save for which `passSaving` holds is a sync pass's: the server's data and the
// bookkeeping of what was sent, which the wipe may drop.
QCoro::Task<bool> copyHoldsEverySave(SyncHost &host, StoreContext &context, SafetyCopyReason reason, bool again,
                                     std::function<bool()> passSaving)
{
    bool saved = false;
    const QMetaObject::Connection watch =
        QObject::connect(&context, &StoreContext::didSave, &context, [&saved, &passSaving] {
            if (!passSaving())
                saved = true;
        });
    const auto stopWatching = qScopeGuard([&watch] { QObject::disconnect(watch); });
    if (again)
        co_await host.replaceSafetyCopy(reason);
    else
        co_await host.writeSafetyCopy(reason);
    co_return !saved;
}

AppError profileChanged()
{
    return AppError(QStringLiteral("sync.error.profile_changed"), {});
}

// Copies written before a store saved during every one of them is left as it is: no copy holds it.
constexpr int safetyCopyTries = 3;

AppError storeKeptChanging()
{
    return AppError(QStringLiteral("sync.error.store_kept_changing"), {});
}

} // namespace

QCoro::Task<bool> TevraServerSyncProvider::prepareFirstSync(bool startFresh, bool sameServer, bool *storeTouched)
{
    const PassScope scope = currentScope();
    if (!startFresh) {
        markAllLocalRowsForUpload(scope.profileID, sameServer);
        co_return true;
    }
    const bool hadData = storeHasData(context());
    if (hadData) {
        const QPointer<TevraServerSyncProvider> alive(this);
        // A save while the copy is written is not in it: the copy is written again, a few times at most.
        bool copied = false;
        for (int tries = 1; !copied; ++tries) {
            copied = co_await copyHoldsEverySave(m_host, context(), SafetyCopyReason::freshStart, tries > 1,
                                                 passSaving());
            // Never another profile's store, and never a store replaced meanwhile.
            if (!alive || !isCurrent(scope))
                throw profileChanged();
            // An answer given while the copy was written decides what becomes of the data.
            if (m_waitingStores > 0)
                co_return false;
            if (!copied && tries == safetyCopyTries)
                throw storeKeptChanging();
        }
    }
    // Pulling into data that is still there would mix both.
    const bool heldState = holdsSyncState(context());
    const qint64 replacementsBefore = m_host.dataReplacements(scope.profileID);
    const bool wiped = m_host.resetLocalData();
    m_ownStoreChanges[scope.profileID] += m_host.dataReplacements(scope.profileID) - replacementsBefore;
    if (!wiped) {
        // A wipe whose save failed was rolled back; one cut short after its save left the store emptied.
        if (storeTouched)
            *storeTouched = heldState && !holdsSyncState(context());
        throw AppError(QStringLiteral("store.error.reset"), {});
    }
    SyncConfig{scope.profileID}.setCursor(std::nullopt);
    co_return true;
}

QCoro::Task<bool> TevraServerSyncProvider::finishStorePreparation()
{
    const PassScope scope = currentScope();
    const SyncConfig config{scope.profileID};
    const auto preparation = config.storePreparation();
    if (!preparation)
        co_return true;
    const QPointer<TevraServerSyncProvider> alive(this);
    const std::shared_ptr<TevraServerSyncProvider> holder = weak_from_this().lock();
    qCInfo(Log::sync).noquote() << QStringLiteral("Finishing the store's preparation for the stored connection");
    const AnswerMark begun = answerMark();
    setStoring(true);
    std::optional<AppError> failure;
    bool prepared = false;
    try {
        prepared = co_await prepareFirstSync(*preparation == SyncConfig::StorePreparation::startFresh,
                                             *preparation == SyncConfig::StorePreparation::keepForSameServer);
    } catch (const AppError &error) {
        failure = error;
    }
    if (!alive)
        co_return false;
    setStoring(false);
    if (failure && overtaken(begun)) {
        // A disconnect or an erase meanwhile was the user's last word, and it took the mark with it.
        qCInfo(Log::sync) << "Finishing the store's preparation gave way to a disconnect or a replaced store";
        setStatus(restingStatus());
        co_return false;
    }
    if (failure) {
        // The mark stays: the next run tries again, and nothing syncs the store unprepared meanwhile.
        qCCritical(Log::sync).noquote()
            << QStringLiteral("Preparing the store for the connection failed: %1").arg(failure->logDescription());
        setLastError(localizedText(QStringLiteral("sync.error.save_connection"), {failure->localizedDescription()}));
        setStatus(localizedText(QStringLiteral("sync.status.failed")));
        co_return false;
    }
    if (!prepared) {
        // The answer waiting replaces this connection; should it be refused, the mark is still here.
        qCInfo(Log::sync) << "Finishing the store's preparation gave way to a connection answered meanwhile";
        co_return false;
    }
    config.setStorePreparation(std::nullopt);
    co_return true;
}

void TevraServerSyncProvider::markAllLocalRowsForUpload(const QUuid &profileID, bool sameServer)
{
    StoreContext &ctx = context();
    try {
        const QSet<QString> waiting = settleWaitingTasks(ctx, profileID, sameServer);
        const auto deletions = deletionsToKeep(ctx);
        // On the same server a change stays as it is, on the revision the server gave: settling it
        // as a create would put the server's older values over it. Anywhere else it goes up as this
        // device's data, as does a change the server gave no revision for.
        QSet<QString> pendingChanges = waiting;
        QSet<QString> edited;
        const auto changes = changesNotTaken(ctx, profileID);
        for (auto change = changes.cbegin(); change != changes.cend(); ++change)
            (sameServer && *change != 0 ? pendingChanges : edited).insert(change.key());
        // An entry the deletion of its project here cleared, going up anew to the same server, may be
        // held there and moved on by another client: the clearing is still no write of the user's.
        // Its note stays. What the last sending of a record going up anew held becomes the base the
        // user's change is told from: the server may hold it, with another device's write on top.
        QSet<QString> clearedUploads;
        QHash<QString, QJsonObject> lastSent;
        if (sameServer) {
            for (const auto &noted : ctx.fetch<StoredTevraEntryClearedWithProject>()) {
                if (edited.contains(noted->id()))
                    clearedUploads.insert(noted->id());
            }
            for (const auto &sent : ctx.fetch<StoredTevraSentChange>()) {
                const auto data = SyncMutation::fromText(sent->mutationJSON()).data;
                if (!data || !edited.contains(sent->id()))
                    continue;
                QJsonObject values = SyncMutation::dataJson(*data);
                values.insert(StoredTevraChangeBase::sentValuesKey(), true);
                lastSent.insert(sent->id(), values);
            }
        }
        // Other rows of an earlier connection would carry revisions this server never gave.
        dropAllBut<StoredTevraSyncRecord>(ctx, pendingChanges);
        for (const auto &reference : ctx.fetch<StoredTevraPendingReference>()) {
            const auto kind = reference->kind();
            if (!kind
                || !pendingChanges.contains(
                    StoredTevraSyncRecord::makeID(reference->connectionID(), *kind, reference->localID())))
                ctx.deleteRecord(reference);
        }
        dropAllBut<StoredTevraSentChange>(ctx, pendingChanges);
        dropAllBut<StoredTevraOwnCreate>(ctx, pendingChanges);
        QSet<QString> bases = pendingChanges + clearedUploads;
        for (auto sent = lastSent.cbegin(); sent != lastSent.cend(); ++sent)
            bases.insert(sent.key());
        dropAllBut<StoredTevraChangeBase>(ctx, bases);
        dropAllBut<StoredTevraEntryClearedWithProject>(ctx, pendingChanges + clearedUploads);
        for (auto sent = lastSent.cbegin(); sent != lastSent.cend(); ++sent)
            keepChangeBase(sent.key(), profileID, *sent);
        dropAllBut<StoredTevraKeptRecord>(ctx, pendingChanges);
        // A task waiting on goes as its project did, which the feed from its start may not name again.
        for (const auto &gone : ctx.fetch<StoredTevraDeletedProject>()) {
            if (waiting.isEmpty() || gone->connectionID() != profileID)
                ctx.deleteRecord(gone);
        }
        // Revisions another server gave tell nothing of this one's.
        for (const auto &confirmed : ctx.fetch<StoredTevraConfirmedDeletion>()) {
            if (!sameServer || confirmed->connectionID() != profileID)
                ctx.deleteRecord(confirmed);
        }
        // A task deleted with its project stays so: the server may hold it on another one.
        QSet<QString> deletionKeys;
        for (const auto &[kind, id] : deletions) {
            keepForUpload(ctx, profileID, kind, id, true);
            deletionKeys.insert(StoredTevraSyncRecord::makeID(profileID, kind, id));
        }
        dropAllBut<StoredTevraTaskDeletedWithProject>(ctx, deletionKeys);
        dropAllBut<StoredTevraTaskKeptValues>(ctx, deletionKeys);
        markForUpload<StoredClient>(ctx, profileID, SyncRecordKind::client, pendingChanges, edited);
        markForUpload<StoredProject>(ctx, profileID, SyncRecordKind::project, pendingChanges, edited);
        markForUpload<StoredTask>(ctx, profileID, SyncRecordKind::task, pendingChanges, edited);
        markForUpload<StoredEntry>(ctx, profileID, SyncRecordKind::entry, pendingChanges, edited);
        markForUpload<StoredBreak>(ctx, profileID, SyncRecordKind::break_, pendingChanges, edited);
        markForUpload<StoredDayOff>(ctx, profileID, SyncRecordKind::dayOff, pendingChanges, edited);
        ctx.save();
    } catch (const AppError &error) {
        // A kind left unmarked would never sync, without a word.
        qCCritical(Log::sync).noquote()
            << QStringLiteral("Marking the local data for upload failed: %1").arg(error.logDescription());
        ctx.rollback();
        throw;
    }
}

QCoro::Task<> TevraServerSyncProvider::runFirstSync(bool startFresh)
{
    const QPointer<TevraServerSyncProvider> alive(this);
    const std::shared_ptr<TevraServerSyncProvider> holder = weak_from_this().lock();
    co_await performSync(!startFresh, false);
    if (alive)
        scheduleIntervalTimer();
}

void TevraServerSyncProvider::disconnect()
{
    // Unawaited, it runs on by itself; the settings follow the provider's state.
    disconnectFromServer();
}

QCoro::Task<> TevraServerSyncProvider::disconnectFromServer()
{
    // Nothing stops before the copy is written, so a refused disconnect leaves the provider running.
    const PassScope scope = currentScope();
    const QPointer<TevraServerSyncProvider> alive(this);
    const std::shared_ptr<TevraServerSyncProvider> holder = weak_from_this().lock();
    try {
        // A save while the copy is written is not in it: the copy is written again, a few times at most.
        bool copied = false;
        for (int tries = 1; !copied && alive && isCurrent(scope); ++tries) {
            copied = co_await copyHoldsEverySave(m_host, context(), SafetyCopyReason::disconnect, tries > 1,
                                                 passSaving());
            if (!copied && tries == safetyCopyTries)
                throw storeKeptChanging();
        }
    } catch (const AppError &error) {
        if (!alive)
            co_return;
        qCCritical(Log::sync).noquote()
            << QStringLiteral("Disconnecting stopped: no safety copy: %1").arg(error.logDescription());
        setLastError(error.localizedDescription());
        co_return;
    }
    if (!alive)
        co_return;
    if (!isCurrent(scope)) {
        qCWarning(Log::sync) << "Disconnecting stopped: the active profile or its store changed";
        setLastError(profileChanged().localizedDescription());
        co_return;
    }
    // A pass that is out ends at its next check: it writes no rows and no cursor into the emptied
    // profile. The provider is not stopped: a new connection syncs again at once.
    abandonPasses();
    ++m_disconnects;
    m_host.resetLocalData();
    // The keys go at once, the token when the keychain answers.
    auto clearing = SyncConfig{scope.profileID}.clearServerSyncKeys();
    reloadFromConfig();
    // An answer waiting its turn is given up by the user's disconnect, not lost to a quit.
    SyncConfig{scope.profileID}.setAnswerWaiting(std::nullopt);
    // The wipe keeps the changes the server replaced; no run of this connection comes to tell them.
    tellReplacedChanges(scope.profileID, std::nullopt);
    setStatus(localizedText(QStringLiteral("sync.status.not_connected")));
    co_await std::move(clearing);
}

qint64 TevraServerSyncProvider::unsyncedChangeCount() const
{
    const QUuid profileID = m_host.activeProfileID();
    qint64 unsynced = context().fetchCount<StoredTevraSyncRecord>(
        FetchDescriptor(field("connectionID") == profileID && field("isDirty") == true));
    // A change sent without an answer may never have reached the server either.
    for (const auto &row : rowsByID(sentChanges(profileID).keys())) {
        if (!row->isDirty())
            ++unsynced;
    }
    return unsynced;
}
