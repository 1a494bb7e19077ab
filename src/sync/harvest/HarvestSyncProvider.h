#pragma once

#include "HarvestAPI.h"
#include "HarvestDuplicateRepairing.h"
#include "HarvestPendingChanges.h"
#include "HarvestTimeEntriesPage.h"
#include "model/HarvestRecordKind.h"
#include "model/HarvestTimeTrackingMode.h"
#include "sync/HarvestAccountDetails.h"
#include "sync/SyncHost.h"
#include "sync/SyncProvider.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QTimeZone>
#include <QTimer>
#include <QUuid>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class HarvestCatalogueIndex;
class HarvestEntryFailure;
class StoreContext;
class StoredEntry;
class StoredHarvestRecordLink;
class StoredHarvestSyncState;
struct HarvestSyncPass;
struct HarvestUser;

// A full listing extended by the linked entries it lacked that Harvest still has for the user, and
// the local entries whose remote copies belong to another Harvest user: the full reconcile must not
// take those for deleted.
struct HarvestVerifiedListing {
    QList<HarvestTimeEntry> entries;
    QSet<QUuid> otherUserLocalIDs;
};

// The sync back end of a Harvest profile. It takes over the connection the sync settings handed
// over, shows the account and connection state, and records every local change and deletion of a
// time entry, field group by field group, for the next push. The host is the application model,
// which outlives the provider; every record lives in the host's current store. Main thread only.
//
// Nothing is recorded while the profile has no stored connection or its account tracks durations.
// A step that waited checks `isBoundToProfile` before it writes: a switch of profile or store, or a
// clearing of the data, ends it; so does `stop()`.
//
// Passes run at start, 2.5 s after the last local change, on the interval, on request and when the
// network returns, one at a time. A pass holds its provider (which must be owned by a shared
// pointer: one that is not runs no pass); the timers belong to the provider and die with it.
class HarvestSyncProvider final : public SyncProvider,
                                  public HarvestAccountDetails,
                                  public std::enable_shared_from_this<HarvestSyncProvider>
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;
    using Factory = std::function<std::shared_ptr<SyncProvider>(SyncHost &)>;
    struct Options {
        std::chrono::milliseconds debounceDelay{2500};
        // The length of one minute of the sync interval.
        std::chrono::milliseconds intervalMinute{60000};
    };

    // Takes over a handed-over connection and sets the status at once.
    HarvestSyncProvider(SyncHost &host, HarvestAPI api, Clock now, Options options, QObject *parent = nullptr);
    HarvestSyncProvider(SyncHost &host, HarvestAPI api, Clock now);
    // The factory the sync model builds Harvest providers with: this client, the application clock.
    static Factory factory(HarvestAPI api, Options options);
    static Factory factory(HarvestAPI api);

    // ---- SyncProvider ----
    SyncProviderKind kind() const override { return SyncProviderKind::harvest; }
    ProfileCapabilities capabilities() const override;
    SyncSupport syncSupport() const override;
    // A stored account and a token in the profile's credential cache.
    bool isConnected() const override;
    bool isSyncing() const override { return m_isSyncing; }
    QString status() const override { return m_status; }
    std::optional<QString> lastError() const override { return m_lastError; }
    // The changes Harvest undid, told by a pass that went through.
    bool lastErrorIsNotice() const override { return m_lastErrorIsNotice; }
    bool hasOfflineError() const override { return m_hasOfflineError; }
    std::optional<QDateTime> lastSyncedAt() const override { return m_lastSyncedAt; }
    std::optional<SyncInitialImport> initialImport() const override { return m_initialImport; }

    // ---- Scheduling (HarvestSyncProvider+Scheduling.cpp) ----
    // Nothing runs in in-memory mode or with sync disabled at launch.
    // A pass and the interval timer when connected.
    void start() override;
    // A full pass, connected or not (a missing connection shows as the pass's error).
    void syncNow() override;
    void sync() override;
    // A pass once no call came for the debounce delay; nothing (an earlier wait goes on) when not
    // connected.
    void scheduleSync() override;
    // Every `syncIntervalMinutes` minutes when connected; none below one minute.
    void restartIntervalTimer() override;
    // Only a failed import is retried.
    void retryInitialImport() override;
    bool hasPendingDebounce() const { return m_debounce.isActive(); }
    // The interval timer's period; none without a timer.
    std::optional<std::chrono::milliseconds> intervalTimerPeriod() const;

    // Throws the store's error, or what the pending-changes recording throws; the host's save fails.
    void recordChange(const QSet<SyncRecordReference> &references) override;
    // Throws the store's error; the host then deletes nothing.
    void recordDeletion(const SyncRecordReference &reference) override;
    bool canEdit(const SyncRecordReference &reference) const override;
    bool canUse(const SyncRecordReference &reference) const override;
    // Ends the timers; a running pass ends at its next check, quietly.
    void stop() override;
    // Deletes the token; the status follows once the keychain answered. The stored connection,
    // links and local records stay.
    void disconnect() override;
    void dismissInitialImport() override;

    // ---- Observed values beyond the contract (HarvestAccountDetails) ----
    std::optional<qint64> accountID() const { return m_accountID; }
    std::optional<QString> accountName() const override { return m_accountName; }
    std::optional<QString> userName() const override { return m_userName; }
    // A mirrored duration-only Harvest entry, or a local entry without a start.
    bool hasDurationEntries() const override;

    // ---- Shared with the passes, the push and the duplicate repair ----
    SyncHost &host() const { return m_host; }
    const HarvestAPI &api() const { return m_api; }
    QDateTime now() const { return m_now(); }
    bool isStopped() const { return m_stopped; }
    // "<data folder>/Logs", none without a data folder.
    const std::optional<QString> &repairLogDirectory() const { return m_repairLogDirectory; }
    // Raised at every recorded change or deletion of the entry; 0 for one never recorded.
    int localEditVersion(const QUuid &entryID) const { return m_localEditVersions.value(entryID); }
    QSet<QUuid> &pushingEntryIDs() { return m_pushingEntryIDs; }
    std::optional<bool> &requestedFullReconciliation() { return m_requestedFullReconciliation; }
    std::optional<QDateTime> &lastCatalogueRefreshAt() { return m_lastCatalogueRefreshAt; }

    // The stored connection of the active profile; none when there is none or it cannot be read
    // (logged).
    std::shared_ptr<StoredHarvestSyncState> syncState() const;
    // The link of a local record of the active profile; none when there is none or it cannot be
    // read (logged).
    std::shared_ptr<StoredHarvestRecordLink> recordLink(HarvestRecordKind kind, const QUuid &localID) const;
    // Whether the host still shows this profile and the store this provider was built for, with
    // its data not cleared since.
    bool isBoundToProfile(const QUuid &profileID) const;
    // One page of a time-entry listing; request errors pass through, a body that does not decode is
    // logged and thrown.
    QCoro::Task<HarvestTimeEntriesPage> fetchTimeEntriesPage(QUrl url, QByteArray method, QString token,
                                                             std::optional<qint64> accountID,
                                                             std::optional<QByteArray> body) const;
    using TimeEntriesPageSeen = std::function<void(const HarvestTimeEntriesPage &)>;
    // Every page of the user's time entries with `query` ("per_page" and "user_id" are added),
    // following `links.next` (a link to another server or one already read fails). `onPage` sees
    // each page as it arrives. Errors of the requests and of decoding are thrown.
    static QCoro::Task<QList<HarvestTimeEntry>> listTimeEntries(HarvestAPI api, qint64 accountID, qint64 userID,
                                                                QString token, QMap<QString, QString> query,
                                                                TimeEntriesPageSeen onPage = {});
    // The duplicate repair the push and the pulls hand duplicates to (HarvestDuplicateRepair unless
    // replaced).
    HarvestDuplicateRepairing &duplicateRepair() const { return *m_duplicateRepair; }
    void setDuplicateRepair(std::shared_ptr<HarvestDuplicateRepairing> repair)
    {
        m_duplicateRepair = std::move(repair);
    }

    // ---- Passes (HarvestSyncProvider+Pass.cpp, HarvestSyncProvider+Completion.cpp) ----
    // One pass on the main thread; a request during a pass becomes the one follow-up, full when any
    // request was. Never throws: its outcome is the status, the error and the initial import.
    QCoro::Task<> runSync(HarvestAPI api, bool full);
    // A pass that was not asked to be full must still be: never synced incrementally, no full scan
    // (or reconciliation) recorded, one in the future, or one `fullReconciliationInterval` old.
    static bool needsFullReconciliation(const StoredHarvestSyncState &state, const QDateTime &now);
    static constexpr qint64 fullReconciliationInterval = 1209600;
    static constexpr qint64 catalogueRefreshInterval = 21600;
    // Listed again by an incremental pass, so an entry updated as a cursor was taken is not missed.
    static constexpr qint64 cursorOverlap = 300;

    // ---- Initial import and account settings (HarvestSyncProvider+InitialImport.cpp) ----
    // Shows the first phase, keeping the id of the import already shown.
    QUuid beginInitialImport();
    // Only for the import with that id; observers hear of it even when the phase is equal.
    void setInitialImportPhase(const QUuid &id, const SyncInitialImport::Phase &phase);
    // Never turns a complete import into a failed one.
    void failInitialImport(const QUuid &id, const QString &message);
    void completeInitialImport(const QUuid &id, const QString &message);
    // The account's mode from "company"; after a 403 the mode of the latest valid entry, else the
    // stored one. Other errors are thrown.
    QCoro::Task<std::optional<HarvestTimeTrackingMode>>
    fetchTimeTrackingMode(HarvestAPI api, std::shared_ptr<StoredHarvestSyncState> state, QString token,
                          QList<HarvestTimeEntry> entries);
    // Timestamps when the most recently updated valid entry (the first of equals) has a start time.
    std::optional<HarvestTimeTrackingMode> inferTimeTrackingMode(const QList<HarvestTimeEntry> &entries) const;

    // ---- Entries (HarvestSyncProvider+Entries.cpp) ----
    // None when missing or unreadable (logged).
    std::shared_ptr<StoredEntry> storedEntry(const QUuid &id) const;
    // Both the project and the task linked to active Harvest records.
    bool hasActiveRemoteAssignment(const StoredEntry &entry) const;
    // The body of a create or update. Throws HarvestSyncError for an entry Harvest cannot take, and
    // the store's error when a link cannot be read.
    HarvestTimeEntryWrite timeEntryWrite(const StoredEntry &entry, bool includeExternalReference) const;
    // The remote entry's day key, once its day, update time and clock times all read; throws
    // HarvestSyncError otherwise.
    QString remoteEntryTimes(const HarvestTimeEntry &remote) const;
    HarvestExternalReference externalReference(const QUuid &entryID) const;
    // Whole seconds, halves away from zero; 0 for hours that are not positive, not finite or too
    // large for the result.
    static qint64 secondsFromHours(double hours);
    // The Harvest user's zone, else the system's.
    QTimeZone harvestZone() const;
    // A remote entry carries the reference this connection writes for the local entry.
    bool referencesEntry(const HarvestTimeEntry &remote, const QUuid &entryID) const;

    // ---- Merge of confirmed remote entries (HarvestSyncProvider+Merge.cpp) ----
    // None of these save. `recordDurationEntry` and `settleDurationOnlyLink` throw the store's
    // error when a lookup fails, so a failed read never inserts a second record for one key.
    void mergeRemoteEntry(const HarvestTimeEntry &remote, const QString &day, StoredHarvestRecordLink &link,
                          int editVersion, HarvestCatalogueIndex &catalogue,
                          const std::optional<HarvestTimeEntryWrite> &sentWrite);
    void applyRemoteEntry(const HarvestTimeEntry &remote, const QString &day, StoredEntry &entry,
                          StoredHarvestRecordLink &link, HarvestCatalogueIndex &catalogue);
    static void applyRemoteLock(const HarvestTimeEntry &remote, StoredHarvestRecordLink &link);
    // Whether the entry, as Harvest would take it, differs from the remote entry in its notes, project
    // and task, or times. An entry Harvest would not take differs. Throws the store's error.
    bool differsFromRemote(const StoredEntry &entry, const HarvestTimeEntry &remote) const;
    void recordDurationEntry(const HarvestTimeEntry &remote, const QString &day,
                             const std::shared_ptr<StoredHarvestRecordLink> &link);
    void settleDurationOnlyLink(const HarvestTimeEntry &remote, const std::shared_ptr<StoredHarvestRecordLink> &link);

    // ---- Push (HarvestSyncProvider+Push.cpp) ----
    // Brings Harvest in line with every dirty entry link, one request at a time; `excluding` stays
    // dirty. A HarvestSyncError or a 422 fails only its entry, and an edit or a deletion of an entry
    // Harvest locked gives way to Harvest's version (an edit is kept as a recoverable entry): at the
    // end a HarvestEntryFailure names every such entry and the refused ones (past three, the rest
    // counted). Any other error stops the push at once.
    // Returns quietly once the profile binding is lost.
    QCoro::Task<> pushLocalEntries(HarvestAPI api, std::shared_ptr<StoredHarvestSyncState> state, QString token,
                                   QUuid profileID, QSet<QUuid> excluding);
    // The lock text of a link whose remote entry belongs to another Harvest user.
    static QString otherUserReason();
    static bool isLockedForOtherUser(const StoredHarvestRecordLink &link);

    // ---- Verification and day pulls (HarvestSyncProvider+Days.cpp) ----
    // The full listing extended by the linked and mirrored entries it lacked, fetched by id in
    // ascending order; writes only the lock of links found to be another user's.
    QCoro::Task<HarvestVerifiedListing> verifyMissingEntries(QList<HarvestTimeEntry> pulled, HarvestAPI api,
                                                             std::shared_ptr<StoredHarvestSyncState> state,
                                                             QString token, QUuid profileID);
    // Lists the queued days and, at most once a day outside a full pass, the last 14 days again,
    // reconciles them and archives what Harvest deleted. True while a duplicate repair is pending.
    // Throws CancellationError when the binding is lost.
    QCoro::Task<bool> pullPendingDays(HarvestAPI api, std::shared_ptr<StoredHarvestSyncState> state, QString token,
                                      QUuid profileID, bool isFullPull, QSet<QUuid> keepLocalIDs);
    // The day keys (lower, upper) the day pull lists: one per queued day outside the recent
    // window, then the window when it is due, sorted by the lower key.
    static QList<std::pair<QString, QString>> pullRanges(const QStringList &queuedDays,
                                                         const std::optional<std::pair<QString, QString>> &window);
    static constexpr qint64 recentReconciliationInterval = 86400;

    // ---- Pending days (HarvestSyncProvider+Days.cpp) ----
    // Queues the day (as given) for listing again, without saving. Throws the store's error.
    void queuePendingDay(const QString &day);

    // ---- Pending changes (HarvestSyncProvider+PendingChanges.cpp) ----
    // Keeps a remote entry the duplicate repair overwrites or removes as a recoverable entry.
    // Throws the errors of `remoteEntryTimes` (after the catalogue is ensured) and the store's.
    void archiveRemoteEntry(const HarvestTimeEntry &remote, const QUuid &connectionID);
    // None without data; throws JsonDecodingError for data that does not decode.
    std::optional<HarvestPendingChanges> pendingChanges(const StoredHarvestRecordLink &link) const;
    // The write of an update: the marked groups from the entry, the rest as Harvest has them.
    HarvestTimeEntryWrite pendingPatch(const StoredEntry &entry, const StoredHarvestRecordLink &link,
                                       const HarvestTimeEntry &remote) const;
    // Updates the link's pending changes after an edit of the entry and answers whether the link is
    // due for a push. `snapshot` sees the store as last saved. Throws the store's error.
    bool recordPendingChanges(const StoredEntry &entry, StoredHarvestRecordLink &link, StoreContext &snapshot);

private:
    StoreContext &context() const;
    QUuid profileID() const { return m_host.activeProfileID(); }
    // Lookups that throw the store's error, for the steps that must not take a failed read for
    // "nothing there".
    std::shared_ptr<StoredHarvestSyncState> fetchSyncState() const;
    std::shared_ptr<StoredHarvestRecordLink> fetchRecordLink(HarvestRecordKind kind, const QUuid &localID) const;
    std::shared_ptr<StoredEntry> fetchEntry(const QUuid &id) const;
    static bool isTimestampsMode(const std::shared_ptr<StoredHarvestSyncState> &state);

    // Bound and not stopped: what every step of a push or pull checks after a wait.
    bool isStillBound(const QUuid &profileID) const { return !m_stopped && isBoundToProfile(profileID); }

    // HarvestSyncProvider+Push.cpp
    struct PushStep;
    QCoro::Task<> pushEntry(PushStep step);
    QCoro::Task<> pushDeletion(PushStep step);
    QCoro::Task<> pushCreate(PushStep step, std::shared_ptr<StoredEntry> entry);
    QCoro::Task<> pushUpdate(PushStep step, qint64 remoteID);
    QCoro::Task<> pushRecreate(PushStep step, qint64 remoteID);
    bool settleUnwritableRemote(const PushStep &step, const HarvestTimeEntry &remote, bool clearsDeletion);
    void replaceLockedEdit(const PushStep &step, const HarvestTimeEntry &remote, const QString &day,
                           const std::shared_ptr<StoredEntry> &entry);
    void restoreLockedDeletion(const PushStep &step, const HarvestTimeEntry &remote, const QString &day);
    QCoro::Task<> afterWrite(PushStep step, HarvestTimeEntry confirmed, HarvestTimeEntryWrite write, int editVersion,
                             bool created);
    // The remote entries carrying the entry's reference.
    QCoro::Task<QList<HarvestTimeEntry>> referencedEntries(const PushStep &step);
    // The link's pending changes; damaged data is logged and cleared, so the whole entry goes.
    std::optional<HarvestPendingChanges> readablePendingChanges(StoredHarvestRecordLink &link) const;

    // HarvestSyncProvider+Days.cpp
    QCoro::Task<> reconcileEntries(QList<HarvestTimeEntry> entries, QUuid profileID);
    QCoro::Task<> verifyRange(const std::pair<QString, QString> &range, const QList<HarvestTimeEntry> &listing,
                              const QSet<QUuid> &keptLocalIDs, const HarvestAPI &api,
                              const std::shared_ptr<StoredHarvestSyncState> &state, const QString &token,
                              const QUuid &profileID, const QDateTime &startTime);
    void lockForOtherUser(StoredHarvestRecordLink &link);

    // HarvestSyncProvider+Pass.cpp, HarvestSyncProvider+Completion.cpp
    QCoro::Task<> runPass(HarvestSyncPass &pass);
    void applyIdentity(HarvestSyncPass &pass, const HarvestUser &user);
    bool isCatalogueDue(const HarvestSyncPass &pass) const;
    QCoro::Task<> completePass(HarvestSyncPass &pass);
    // Tries the flush of the first import, this pass's or an earlier one's still owed, once a pass;
    // keeps in the pass the warning to tell when the disk refuses it.
    void flushOwedImport(HarvestSyncPass &pass);
    void finishSuccessfulPass(const HarvestSyncPass &pass, bool incomplete);
    void failPass(const HarvestSyncPass &pass, const std::exception_ptr &failure);
    // The stored notices of changes Harvest undid, deleted as they are told; none once unbound.
    QList<HarvestEntryFailure> takeUndoneChanges(const QUuid &profileID);
    // The end of every pass that started: not syncing, then the waiting request while still bound.
    void finishSyncPass(const QUuid &profileID, const HarvestAPI &api);
    // Whether the pass goes on after a wait; a cancellation of a step that lost the binding ends it
    // silently, any other failure is thrown.
    bool goesOnAfter(const std::exception_ptr &failure, const QUuid &profileID) const;

    // HarvestSyncProvider+Scheduling.cpp
    bool isSyncAllowedByLaunch() const;
    // A pass in a task of its own.
    void launchPass(bool full);

    // HarvestSyncProvider+Recording.cpp
    void recordEntryChange(const QUuid &entryID, std::unique_ptr<StoreContext> &snapshot);

    void loadConnection();
    void refreshStatus();
    QCoro::Task<> deleteToken();

    // The error and whether it only tells news, told to observers once, only when either changed.
    void showError(const std::optional<QString> &text, bool isNotice = false);
    // Stores the value and tells observers, only when it changed.
    template <typename T>
    void update(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        emit stateChanged();
    }

    SyncHost &m_host;
    HarvestAPI m_api;
    Clock m_now;
    Options m_options;
    QTimer m_debounce;
    QTimer m_intervalTimer;
    std::optional<QString> m_repairLogDirectory;
    const qint64 m_boundEpoch;
    QHash<QUuid, int> m_localEditVersions;
    QSet<QUuid> m_pushingEntryIDs;
    std::optional<bool> m_requestedFullReconciliation;
    std::optional<QDateTime> m_lastCatalogueRefreshAt;
    bool m_stopped = false;
    std::shared_ptr<HarvestDuplicateRepairing> m_duplicateRepair;

    bool m_isSyncing = false;
    QString m_status;
    std::optional<QString> m_lastError;
    bool m_lastErrorIsNotice = false;
    bool m_hasOfflineError = false;
    std::optional<QDateTime> m_lastSyncedAt;
    std::optional<SyncInitialImport> m_initialImport;
    std::optional<qint64> m_accountID;
    std::optional<QString> m_accountName;
    std::optional<QString> m_userName;
};
