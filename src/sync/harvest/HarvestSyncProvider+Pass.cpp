// A sync pass up to the reconcile of what it pulled: identity, catalogue, listing, account settings,
// verification and the resumption of deferred repairs.
#include "HarvestPullReconciler.h"
#include "HarvestSyncError.h"
#include "HarvestSyncPass.h"
#include "HarvestSyncProvider.h"
#include "HarvestTimeZones.h"
#include "HarvestUser.h"

#include "model/HarvestConfig.h"
#include "model/StoredHarvestSyncState.h"
#include "net/NetworkError.h"
#include "net/TaskCancellation.h"
#include "platform/LocalizedText.h"
#include "prefs/Log.h"

#include <QLocale>
#include <QPointer>

namespace {

// Runs a sync pass from its start to the reconcile of what was pulled. runSync lets one pass run
// at a time, gathers credentials and state in a HarvestSyncPass and gives it to runPass, which
// fetches user, catalogue, entries and settings in turn. After its requests runPass checks that
// the profile is still bound and otherwise returns quietly. Failures come back to runSync, and
// finishSyncPass then starts a pass that was asked for meanwhile.
QString countText(const char *key, qint64 completed, qint64 total)
{
    const QLocale locale;
    return localizedText(QString::fromLatin1(key), {locale.toString(completed), locale.toString(total)});
}

// The completed count is out of the four fetch steps beginInitialImport announces: profile,
// catalogue, entries and settings. Storing afterwards counts entries instead.
SyncInitialImport::Progress step(int completed, const char *key)
{
    return {completed, 4, localizedText(QString::fromLatin1(key))};
}

// Built outside the coroutines: g++ 12 rejects string literals in a braced list there.
QMap<QString, QString> listingQuery(const HarvestSyncPass &pass)
{
    // No filter at all, so every entry is listed.
    if (pass.isFullPull)
        return {};
    const StoredHarvestSyncState &state = *pass.state;
    // An incremental pull always has an incremental stamp: without one the pull is full.
    const QDateTime cursor = state.lastRemoteEntryUpdatedAt() ? *state.lastRemoteEntryUpdatedAt()
                                                              : state.lastIncrementalSyncAt().value_or(QDateTime());
    // Reaches back behind the cursor by cursorOverlap seconds, so entries updated close to it are
    // listed again rather than missed. In UTC the text ends in Z and names its zone.
    const QDateTime since = cursor.addSecs(-HarvestSyncProvider::cursorOverlap).toUTC();
    return {{QStringLiteral("updated_since"), since.toString(Qt::ISODate)}};
}

} // namespace

// Asks for a full pull when no incremental stamp exists, when no full one exists, or when the last
// full one is too old. The scan stamp takes precedence over the reconciliation stamp.
bool HarvestSyncProvider::needsFullReconciliation(const StoredHarvestSyncState &state, const QDateTime &now)
{
    if (!state.lastIncrementalSyncAt())
        return true;
    const auto reference = state.lastFullScanAt() ? state.lastFullScanAt() : state.lastFullReconciliationAt();
    if (!reference)
        return true;
    // A clock set back: the stamp cannot be trusted.
    if (*reference > now)
        return true;
    return reference->secsTo(now) >= fullReconciliationInterval;
}

QCoro::Task<> HarvestSyncProvider::runSync(HarvestAPI api, bool full)
{
    // A request during a running pass is only noted. Full wins: a full request followed by an
    // incremental one still queues a full pass.
    if (m_isSyncing) {
        m_requestedFullReconciliation = m_requestedFullReconciliation.value_or(false) || full;
        co_return;
    }
    // Keeps the provider alive while the coroutine is suspended. It is empty once no shared owner
    // is left, and no pass is started then.
    const std::shared_ptr<HarvestSyncProvider> holder = weak_from_this().lock();
    if (m_stopped || !holder)
        co_return;

    HarvestSyncPass pass(api);
    pass.requestedFull = full;
    pass.profileID = profileID();
    pass.state = syncState();
    // The credential cache the profile's activation loaded: a locked keyring is not asked again.
    const auto token = pass.state ? HarvestConfig{pass.profileID}.token() : std::nullopt;
    if (!pass.state || !token) {
        update(m_lastError,
               std::optional(HarvestSyncError(HarvestSyncError::Case::missingConnection).localizedDescription()));
        co_return;
    }
    pass.token = *token;
    // Until a full reconciliation has been stamped, the pass counts as the first import and shows
    // its progress.
    if (!pass.state->lastFullReconciliationAt())
        pass.importID = beginInitialImport();
    // No suspension lies between the check above and this line, so two passes cannot both get past
    // it.
    update(m_isSyncing, true);
    showError(std::optional<QString>());
    update(m_hasOfflineError, false);
    update(m_status, localizedText(QStringLiteral("sync.status.syncing")));
    // Fixes one start time for the pass; the full-pull and catalogue decisions both measure from
    // it.
    pass.startedAt = now();
    pass.isFullPull = full || needsFullReconciliation(*pass.state, pass.startedAt);
    qCInfo(Log::sync, "Harvest sync starting %s pull", pass.isFullPull ? "full" : "incremental");

    // The failure is kept instead of handled in the catch block, so that the owed flush and the
    // closing step can follow in order.
    std::exception_ptr failure;
    try {
        co_await runPass(pass);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Whatever ends the pass, even before it reached the store, the flush owed to an import is
        // tried before it is told: while it stays owed, the disk's refusal stays shown.
        if (!m_stopped && !isCancellationError(failure) && isStillBound(pass.profileID)) {
            try {
                flushOwedImport(pass);
            } catch (const AppError &error) {
                qCWarning(Log::sync).noquote() << "The import's owed flush failed:" << error.logDescription();
            }
        }
        failPass(pass, failure);
    }
    // Reached after success and failure alike; without it m_isSyncing would stay set and later
    // requests would only be queued.
    finishSyncPass(pass.profileID, pass.api);
}

// Sorts the outcome of an awaited step: a cancellation caused by the lost binding gives false and
// a quiet end, while any other failure is thrown on. Without a failure the binding alone decides.
bool HarvestSyncProvider::goesOnAfter(const std::exception_ptr &failure, const QUuid &profileID) const
{
    if (failure) {
        if (isCancellationError(failure) && !isStillBound(profileID))
            return false;
        std::rethrow_exception(failure);
    }
    return isStillBound(profileID);
}

// Must run before entries are listed, because the listing and the ownership checks use the user id
// set here. The zone set here is also the one harvestZone returns from now on.
void HarvestSyncProvider::applyIdentity(HarvestSyncPass &pass, const HarvestUser &user)
{
    StoredHarvestSyncState &state = *pass.state;
    if (state.userID() != user.id)
        qCInfo(Log::sync, "Harvest account user identity differs from Harvest ID; using the account-specific identity");
    state.setUserID(user.id);
    const QString name = user.displayName();
    state.setUserName(name);
    state.setUserTimeZone(harvestTimeZone(user.timezone));
    update(m_userName, std::optional(name));
}

bool HarvestSyncProvider::isCatalogueDue(const HarvestSyncPass &pass) const
{
    // A refresh stamped later than the pass began means the clock was set back, so its age cannot
    // be measured.
    if (pass.isFullPull || !m_lastCatalogueRefreshAt || *m_lastCatalogueRefreshAt > pass.startedAt)
        return true;
    return m_lastCatalogueRefreshAt->secsTo(pass.startedAt) >= catalogueRefreshInterval;
}

// Later steps rely on earlier ones: the user id selects the entries, the entries help to find the
// mode, and the mode decides whether verification and repairs run.
QCoro::Task<> HarvestSyncProvider::runPass(HarvestSyncPass &pass)
{
    const HarvestAPI api = pass.api;
    const QUuid profileID = pass.profileID;
    const qint64 accountID = pass.state->accountID();
    const QString token = pass.token;

    const HarvestUser user = co_await api.fetchCurrentUser(accountID, token);
    if (!isStillBound(profileID))
        co_return;
    applyIdentity(pass, user);
    if (pass.importID)
        setInitialImportPhase(*pass.importID, step(1, "sync.harvest.initial_import.fetching_catalogue"));

    // When it is not due, assignments stay as they were in the new pass and the reconcile gets no
    // fresh catalogue.
    if (isCatalogueDue(pass)) {
        pass.assignments = co_await api.fetchProjectAssignments(accountID, token);
        if (!isStillBound(profileID))
            co_return;
    }

    if (pass.importID)
        setInitialImportPhase(*pass.importID, step(2, "sync.harvest.initial_import.fetching_entries"));
    TimeEntriesPageSeen onPage;
    if (pass.importID) {
        // Adds up the entries across pages. Without a total from Harvest the running sum serves as
        // both numbers, so a first page of 100 shows 100 of 100. The guarded pointer makes a late
        // call harmless after the provider is gone.
        onPage = [self = QPointer(this), importID = *pass.importID,
                  listed = qint64(0)](const HarvestTimeEntriesPage &page) mutable {
            listed += page.timeEntries.size();
            if (self)
                self->setInitialImportPhase(
                    importID,
                    SyncInitialImport::Progress{2, 4,
                                                countText("sync.harvest.initial_import.fetching_entries_count", listed,
                                                          page.totalEntries.value_or(listed))});
        };
    }
    const QMap<QString, QString> query = listingQuery(pass);
    pass.pulled = co_await listTimeEntries(api, accountID, pass.state->userID(), token, query, onPage);
    if (!isStillBound(profileID))
        co_return;

    if (pass.importID)
        setInitialImportPhase(*pass.importID, step(3, "sync.harvest.initial_import.fetching_settings"));
    const auto mode = co_await fetchTimeTrackingMode(api, pass.state, token, pass.pulled);
    if (!isStillBound(profileID))
        co_return;
    // Stored before the two checks below read it. If no mode was found, the earlier one remains in
    // force.
    if (mode)
        pass.state->setTimeTrackingMode(*mode);

    // Local entries the reconcile must leave alone: another user's, and what the repair keeps back.
    QSet<QUuid> protectedLocalIDs;
    // Only a full listing makes an absent entry suspicious; an incremental one leaves out
    // everything unchanged.
    if (pass.isFullPull && pass.state->timeTrackingMode()) {
        auto verified = co_await verifyMissingEntries(pass.pulled, api, pass.state, token, profileID);
        if (!isStillBound(profileID))
            co_return;
        pass.pulled = std::move(verified.entries);
        protectedLocalIDs = std::move(verified.otherUserLocalIDs);
    }

    // Counted after verification, so the total includes the entries it added.
    const int pulledCount = int(pass.pulled.size());
    if (pass.importID)
        setInitialImportPhase(*pass.importID,
                              SyncInitialImport::Progress{
                                  0, pulledCount, countText("sync.harvest.initial_import.storing", 0, pulledCount)});
    HarvestRepairResumption resumption;
    // The default when no repair runs: everything pulled goes to the reconcile. With timestamps
    // the resumption replaces it and may hold entries back.
    resumption.entries = pass.pulled;
    if (pass.state->timeTrackingMode() == HarvestTimeTrackingMode::timestamps) {
        const QSet<QUuid> noneKeptYet;
        std::exception_ptr failure;
        try {
            // Passes on whether the caller asked for a full pull, not whether the pass became one
            // by age.
            resumption = co_await duplicateRepair().resumeDeferredRepairs(pass.pulled, api, pass.state, token,
                                                                          profileID, pass.requestedFull, noneKeptYet);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!goesOnAfter(failure, profileID))
            co_return;
    }
    pass.keptLocalIDs = resumption.keptLocalIDs;
    pass.isRepairPending = resumption.isRepairPending;
    pass.cursorsAllowed = resumption.cursorsAllowed;
    // Joins both reasons for leaving local entries alone, since the reconciler takes a single set.
    protectedLocalIDs.unite(resumption.keptLocalIDs);

    HarvestPullReconciler::Progress storing;
    if (pass.importID) {
        storing = [self = QPointer(this), importID = *pass.importID](int completed, int total) {
            if (self)
                self->setInitialImportPhase(
                    importID,
                    SyncInitialImport::Progress{completed, total,
                                                countText("sync.harvest.initial_import.storing", completed, total)});
        };
    }
    // Raised before the reconcile begins, so it is set even if the reconcile fails halfway.
    pass.storesPulled = true;
    {
        HarvestPullReconciler reconciler(context(), nullptr, [this, profileID] { return isStillBound(profileID); });
        const QString zone = QString::fromUtf8(harvestZone().id());
        std::exception_ptr failure;
        try {
            co_await reconciler.reconcile(pass.assignments, resumption.entries, profileID, zone, pass.isFullPull,
                                          protectedLocalIDs, resumption.keptRemoteIDs, storing);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!goesOnAfter(failure, profileID))
            co_return;
    }
    co_await completePass(pass);
}

void HarvestSyncProvider::finishSyncPass(const QUuid &profileID, const HarvestAPI &api)
{
    update(m_isSyncing, false);
    // Reads and clears the queued request in one step, so it is used once and is dropped if the
    // profile is no longer bound.
    const auto queued = std::exchange(m_requestedFullReconciliation, std::nullopt);
    if (!queued || !isStillBound(profileID))
        return;
    // On a later turn, so the ending pass unwinds first; the task holds the provider.
    QTimer::singleShot(0, this, [self = shared_from_this(), api, full = *queued] { self->runSync(api, full); });
}
