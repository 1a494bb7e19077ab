#pragma once

#include "MeResponse.h"
#include "SyncAPI.h"
#include "model/SyncConfig.h"
#include "sync/OwnServerConnection.h"
#include "sync/SyncProvider.h"
#include "sync/SyncProviderFactory.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QJsonObject;
class Record;
class StoreContext;
class StoredProject;
class StoredTevraPendingReference;
class StoredTevraSentChange;
class StoredTevraSyncRecord;
class SyncHost;
class QNetworkAccessManager;
struct PushResponse;

// The provider of a profile that syncs with the own server. A run refreshes the identity, pushes
// the changes due in one request, pulls, and pushes again what the pull left due (a change it
// rebased on a newer revision, one it found never arrived, a reference the server is to clear).
// Local edits mark bookkeeping rows (`recordChange`, `recordDeletion`); runs come from `start`, a
// debounce after edits, an interval timer and `syncNow`.
//
// A run belongs to the store it started on: it records the profile, the host's store epoch and
// the provider's stop count, checks them after every wait and before every write, and ends
// quietly once one differs. It never keeps a context or a record across a wait. A task that runs
// a pass holds the provider when a shared pointer owns it; every wait is also followed by a check
// that the provider still exists. Main thread only.
class TevraServerSyncProvider final : public SyncProvider,
                                      public OwnServerConnection,
                                      public std::enable_shared_from_this<TevraServerSyncProvider>
{
    Q_OBJECT

public:
    struct Options {
        // Not owned; none gives the provider a session of its own.
        QNetworkAccessManager *session = nullptr;
        std::chrono::milliseconds debounceDelay{2500};
        // The length of one minute of the sync interval.
        std::chrono::milliseconds intervalMinute{60000};
        std::chrono::milliseconds requestTimeout = SafeNetworkRequest::defaultTimeout;
    };

    // A verified connection that waits for the user's keep or start-fresh choice.
    struct PendingConnect {
        QUrl baseURL;
        QString token;
        MeResponse identity;
        std::optional<QString> orgName;
        std::optional<QString> role;
        bool allowKeep = true;
        // It came from a pairing link; the store held data (or could not be counted) at verification.
        bool fromLink = false;
        bool storeHasData = true;
        bool operator==(const PendingConnect &) const = default;
    };

    // Requests one pull sends before it leaves the rest to the next run; a feed that came back to a
    // cursor by then is stalled.
    static constexpr int maximumPullRequests = 500;
    // The longest interval a timer takes.
    static constexpr int maximumIntervalMinutes = 24 * 60;

    TevraServerSyncProvider(SyncHost &host, Options options, QObject *parent = nullptr);
    ~TevraServerSyncProvider() override;

    static SyncProviderFactory factory(Options options);

    // ---- SyncProvider ----
    SyncProviderKind kind() const override { return SyncProviderKind::tevraServer; }
    ProfileCapabilities capabilities() const override;
    SyncSupport syncSupport() const override;
    bool isConnected() const override { return m_isPaired; }
    bool isSyncing() const override { return m_isSyncing; }
    QString status() const override { return m_status; }
    std::optional<QString> lastError() const override { return m_lastError; }
    bool lastErrorIsNotice() const override { return m_lastErrorIsNotice; }
    bool hasOfflineError() const override { return false; }
    std::optional<QDateTime> lastSyncedAt() const override { return m_lastSyncedAt; }
    std::optional<SyncInitialImport> initialImport() const override { return std::nullopt; }
    void start() override;
    void syncNow() override;
    void sync() override { syncNow(); }
    // Throws the store's error when the rows cannot be read, so the save is refused.
    void recordChange(const QSet<SyncRecordReference> &references) override;
    // Throws the store's error when the row cannot be read, so the deletion is refused.
    void recordDeletion(const SyncRecordReference &reference) override;
    bool canEdit(const SyncRecordReference &) const override { return true; }
    bool canUse(const SyncRecordReference &) const override { return true; }
    void scheduleSync() override;
    void restartIntervalTimer() override { scheduleIntervalTimer(); }
    void stop() override;
    // Starts `disconnectFromServer`.
    void disconnect() override;
    void retryInitialImport() override { syncNow(); }
    void dismissInitialImport() override {}

    // ---- Observed state (OwnServerConnection) ----
    bool isPaired() const override { return m_isPaired; }
    std::optional<QString> orgName() const override { return m_orgName; }
    std::optional<QString> role() const override { return m_role; }
    std::optional<QString> userName() const override { return m_userName; }
    bool canEditClients() const override { return m_canEditClients; }
    bool canEditProjects() const override { return m_canEditProjects; }
    bool canEditTasks() const override { return m_canEditTasks; }
    std::optional<QString> storedServerAddress() const override { return storedBaseURLString(); }
    std::optional<PendingServerConnection> pendingConnection() const override;
    bool isConnecting() const override { return m_connecting || m_storing || m_waitingStores > 0; }
    const std::optional<PendingConnect> &pendingConnect() const { return m_pendingConnect; }
    void setPendingConnect(const std::optional<PendingConnect> &pending);
    // Counts `scheduleSync` calls.
    qint64 localEditGeneration() const { return m_localEditGeneration; }
    // When set, the pull commits its batch through it instead of saving the store.
    std::function<void()> pullPersistOverride;

    // ---- Configuration ----
    // The identity and rights of the active profile's configuration; the status when not paired.
    void reloadFromConfig();
    // Writes the identity into the active profile's configuration; callers reload afterwards.
    void storeIdentity(const MeResponse &identity);
    // The active profile's stored address and cached token; none when either is missing.
    std::optional<SyncAPI> makeAPI() const;
    // The profile's device id, made and stored on first use.
    QString deviceId() const;
    std::optional<QString> storedBaseURLString() const;

    // ---- Runs ----
    // One run; never fails towards its caller.
    QCoro::Task<> performSync(bool push, bool refreshIdentity);
    void scheduleIntervalTimer();
    // The interval timer's period; none without a timer.
    std::optional<std::chrono::milliseconds> intervalTimerPeriod() const;
    bool hasPendingDebounce() const { return m_debounce.isActive(); }

    // ---- First sync and disconnect (TevraServerSyncProvider+FirstSync.cpp) ----
    // Readies the active store for a connection's first sync. Keep: every local row marked for
    // upload, saved. Fresh: a safety copy when the store holds data, then the store emptied and the
    // cursor removed. Throws the error when any step fails; nothing is wiped or marked then, unless
    // `storeTouched` is set: a wipe cut short after its save. `sameServer`: the connection replaced
    // reached the same server and organisation. False when, its safety copy written, it gave way to
    // an answer that waits to be stored (that answer is the user's last word): nothing changed then.
    QCoro::Task<bool> prepareFirstSync(bool startFresh, bool sameServer, bool *storeTouched = nullptr);
    // Makes the store ready as the stored connection's unfinished preparation says (the application
    // ended while storing it). False, with the error shown, when it could not.
    QCoro::Task<bool> finishStorePreparation();
    // Replaces every bookkeeping row with one at revision 0 per local row, its record kept as a
    // create sent without an answer, saved: the server's values stand for a record it holds. A
    // deletion made here that the server may not have heard of yet stays due, waiting for the feed
    // to tell its revision. Tasks waiting for the rest of the old feed wait on for the same server's
    // feed, which names them again; for another server they go here only, never as a deletion.
    // A change not taken yet stays on its revision only for the same server: another server's
    // revisions name other records, so there it goes up with its record as a change made here, which
    // a server that holds the record after all rebases instead of settling it away; an entry's
    // clearing by its project's deletion here stays told apart there for the same server. Throws the
    // store's error after rolling back.
    void markAllLocalRowsForUpload(const QUuid &profileID, bool sameServer);
    // The first run of the active profile (a push only when keeping, no identity refresh), then the
    // interval timer, whatever the outcome.
    QCoro::Task<> runFirstSync(bool startFresh);
    // Writes a safety copy, then stops the timers and any pass that is out, empties the store and
    // forgets the connection; a new connection syncs again. The changes the server replaced that the
    // wipe keeps and no run told yet are told then. When the copy cannot be written nothing changes
    // but `lastError`, and the provider goes on syncing as before.
    QCoro::Task<> disconnectFromServer();
    // The active profile's dirty bookkeeping rows, for the disconnect's confirmation. Throws the
    // store's error.
    qint64 unsyncedChangeCount() const override;

    // ---- Connecting and pairing (TevraServerSyncProvider+Pairing.cpp) ----
    // Asks the server who the token belongs to, then stores the connection at once (an empty store,
    // typed) or keeps it pending. Only the latest connect's reply applies; one that arrives after
    // the active profile or its store changed is dropped. Nothing is stored before the reply.
    QCoro::Task<> connect(QUrl baseURL, QString token) override;
    QCoro::Task<bool> handlePairingLink(QUrl link) override;
    void completeConnect(bool startFresh) override { completeConnect(startFresh, std::nullopt); }
    // Stores `pending`, else the pending connection; nothing when neither exists. Writes the token
    // (awaited), the address, removes the cursor, writes the identity, prepares the store, sets the
    // profile's kind and starts the first sync. One answer is stored at a time: a later one waits.
    // A failure shows; before the store changed it puts the connection before back as it was (which
    // syncs on), after that it forgets the connection, so a half-prepared store never syncs.
    void completeConnect(bool startFresh, const std::optional<PendingConnect> &pending);
    void cancelPendingConnect() override;
    void giveUpAnswers() override;
    // "Connected to <organisation>" when the profile has a stored connection, else "Not connected".
    QString restingStatus() const;

    // The active profile's bookkeeping row of the record; none when absent or unreadable.
    std::shared_ptr<StoredTevraSyncRecord> syncRecord(const SyncRecordReference &reference) const;

signals:
    // The connection being stored, or the preparation being finished, ended: a waiting answer goes on.
    void storingEnded();

private:
    // What a pass belongs to.
    struct PassScope {
        QUuid profileID;
        qint64 storeEpoch = 0;
        quint64 stopCount = 0;
    };
    // One sent mutation, by its client mutation id.
    struct SentMutation {
        QString rowID;
        SyncRecordKind kind = SyncRecordKind::entry;
        QUuid localID;
        bool isDeletion = false;
        // Sent as a create, with no base revision.
        bool sentWithoutRevision = false;
        // A change sent before whose answer never came, sent again unchanged.
        bool isRetry = false;
        // A change of this device, kept as sent until an answer or the feed settles it.
        bool keptUntilAnswered = false;
    };
    struct PushPlan {
        QList<SyncMutation> mutations;
        QHash<QString, SentMutation> index;
    };

    PassScope currentScope() const;
    // The provider is not stopped since, and the host still has the pass's profile and store.
    bool isCurrent(const PassScope &scope) const;
    StoreContext &context() const;
    bool canEditKind(SyncRecordKind kind) const;
    // Stops both timers and ends the passes that are out at their next check.
    void haltScheduling();
    // Halts, and the passes out no longer count as syncing: a new one may start at once.
    void abandonPasses();
    // Saves what a pass changed in `context`; a safety copy written meanwhile does not take it for
    // the user's save (`passSaving` holds during it).
    void savePassWork(StoreContext &context);
    std::function<bool()> passSaving() const;
    bool schedulingAllowed() const;
    void startDetachedRun(bool push, bool refreshIdentity);
    // Ends the pass's part in `isSyncing`; a newer pass keeps it.
    void endRunQuietly(quint64 pass);

    QCoro::Task<> refreshIdentity(SyncAPI api, PassScope scope);
    // The profile and store a connect belongs to (a stop does not end it).
    bool isSameStore(const PassScope &scope) const;
    QCoro::Task<> connectFrom(QUrl baseURL, QString token, bool fromLink);
    QCoro::Task<> storeConnection(PendingConnect pending, bool startFresh);
    // What an answer was given over: the profile, and how often a command other than this one's
    // preparation replaced its data or dropped its connection by then. A switch away and back
    // replaces neither.
    struct AnswerMark {
        QUuid profileID;
        qint64 foreignStoreChanges = 0;
        quint64 disconnects = 0;
        bool operator==(const AnswerMark &) const = default;
    };
    AnswerMark answerMark() const;
    // Another command (a disconnect, an erase or restore of the profile) replaced the store or the
    // connection of the answer's profile since the answer was given: its state stands.
    bool overtaken(const AnswerMark &answered) const;
    // A switch away from the answer's profile cut it short: it is marked for its own profile, which
    // tells it when next active, once. Nothing when it was given up and marked already.
    void dropAnswer(quint64 number);
    // The profile changed since the answer was given, or a switch gave this provider's answers up.
    bool cutShortBySwitch(const AnswerMark &answered) const;
    // After a connection was refused or gave way: puts `previous` back when the store was not touched
    // (and the connection before syncs on), else, or when its token cannot be written back, or when
    // the answer was overtaken, forgets it.
    QCoro::Task<> undoStoredConnection(SyncConfig config, SyncConfig::Connection previous, bool storeTouched,
                                       AnswerMark answered);
    void setConnecting(bool connecting);
    void setStoring(bool storing);
    // ---- Pull (TevraServerSyncProvider+Pull.cpp) ----
    // Reads the feed from the scope profile's cursor, applying and committing each page as it comes
    // and storing its cursor after the commit, so a long feed advances run by run. At the request
    // bound a feed that still advances goes on in the next run, soon; one that came back to a
    // cursor it gave is stalled. Ends without writing when the pass stops being current. True when
    // the feed left a change due here (see PullApplier::leftChangesForServer).
    QCoro::Task<bool> pull(SyncAPI api, PassScope scope);
    // Applies one page and commits it (through `pullPersistOverride` when set); on any failure the
    // context is rolled back, the host reloaded and the error thrown. True as `pull`.
    bool applyPulledBatch(const ChangesResponse &batch, const QUuid &profileID, bool complete);

    // ---- Push (TevraServerSyncProvider+Push.cpp) ----
    // Sends the changes due: every dirty row, and every change whose answer never came, again exactly
    // as sent. A row changed again since such a change waits for its answer, then goes out on the
    // revision it gave; when the server refuses the repeat, the run's pull settles it.
    QCoro::Task<> push(SyncAPI api, PassScope scope);
    // Sends the changes due and applies the answer; true when a change made after a repeated one is
    // due now, on the revision the server gave that one.
    QCoro::Task<bool> sendChanges(SyncAPI api, PassScope scope);
    // The profile's changes sent without an answer, by bookkeeping row id. Throws the store's error.
    QHash<QString, std::shared_ptr<StoredTevraSentChange>> sentChanges(const QUuid &profileID) const;
    PushPlan collectPush(const QUuid &profileID);
    bool applyPushResults(const PushPlan &plan, const PushResponse &response);
    // The server answered the push with a status that shows it took nothing: the changes sent for
    // the first time are due again, as if never sent. Throws the store's error.
    void takeBackRefusedRequest(const PushPlan &plan);
    // The run's refusals that no later answer settled, joined with a pulled feed the disk did not
    // flush, as the last error; none of either clears the one shown.
    void showRejections();

    // ---- Notices (TevraServerSyncProvider+Notices.cpp) ----
    // Tells the changes the server replaced before it confirmed them that were not told yet, and an
    // answer that waited its turn when the application quit, before `shown` (the run's failure or
    // refusals); alone they are a notice that fails nothing. Read, they count as told; a notice that
    // cannot be marked so is told again by a later run.
    void tellReplacedChanges(const QUuid &profileID, const std::optional<QString> &shown);

    // ---- Records (TevraServerSyncProvider+Records.cpp) ----
    // The rows under these keys, by key. Throws the store's error.
    QHash<QString, std::shared_ptr<StoredTevraSyncRecord>> rowsByID(const QStringList &keys) const;
    // The record's values as last saved, which the server held at the row's revision, kept as the
    // base of the change now made (`saved` is opened on first use).
    void keepSavedValuesAsBase(const StoredTevraSyncRecord &row, std::unique_ptr<StoreContext> &saved);
    // The tasks of a save that wait for the project the server holds them on.
    struct WaitingTasks {
        // Held without a project, out of sight: no edit of the user's.
        QSet<QUuid> held;
        // The kept projects of those the user put on a project in this save, which replaces them.
        std::vector<std::shared_ptr<StoredTevraPendingReference>> movedByUser;
    };
    // An entry of the save's `rows` whose project and task the user changed in it, after its
    // project's deletion here cleared them: the clearing no longer stands for the user's word, and
    // its note goes. Throws the store's error.
    void dropClearingsRewritten(const QUuid &profileID,
                                const QHash<QString, std::shared_ptr<StoredTevraSyncRecord>> &rows,
                                std::unique_ptr<StoreContext> &saved);
    // A task waiting here under its old project keeps the one the server holds it on through the
    // user's edits, unless the user chose a project.
    WaitingTasks waitingTasksOf(const QUuid &profileID, const QSet<SyncRecordReference> &references,
                                std::unique_ptr<StoreContext> &saved);
    // Another client moved such a task onto a project this device has still to read: the server holds
    // it there, so deleting its old project here does not delete it. As when the feed deletes that
    // project, the task is held without one, out of sight, and joins its own when the feed brings it;
    // its entries here lose it. Called before the project is deleted. Throws the store's error.
    void holdTasksMovedAway(const QUuid &profileID, const StoredProject &project);
    // The deletions of the project's tasks recorded before its own are noted as made with it: one
    // the server refuses, holding the task on another project, gives way. Throws the store's error.
    void noteTasksDeletedWith(const QUuid &profileID, const StoredProject &project);
    // The entries a project's deletion here clears of it: that clearing is not the user's edit.
    void noteEntriesClearedWith(const QUuid &profileID, const StoredProject &project);
    // Of those tasks, what they come back with if their deletion gives way: a rename of the user's
    // the server may not hold, and their favourite. Throws the store's error.
    void keepValuesOfTasksDeletedWith(const QUuid &profileID, const StoredProject &project,
                                      const QHash<QString, std::shared_ptr<StoredTevraSyncRecord>> &rows);
    // Keeps `values` as the base of the row's change, replacing any kept before.
    void keepChangeBase(const QString &rowID, const QUuid &profileID, const QJsonObject &values);

    void setIsPaired(bool paired);
    void setOrgName(const std::optional<QString> &name);
    void setRole(const std::optional<QString> &role);
    void setUserName(const std::optional<QString> &name);
    void setCanEditClients(bool allowed);
    void setCanEditProjects(bool allowed);
    void setCanEditTasks(bool allowed);
    void setIsSyncing(bool syncing);
    void setStatus(const QString &status);
    void setLastError(const std::optional<QString> &error, bool isNotice = false);
    void setLastSyncedAt(const std::optional<QDateTime> &instant);
    template <typename T>
    void assign(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        emit stateChanged();
    }

    SyncHost &m_host;
    Options m_options;
    std::unique_ptr<QNetworkAccessManager> m_ownSession;

    bool m_isPaired = false;
    std::optional<QString> m_orgName;
    std::optional<QString> m_role;
    std::optional<QString> m_userName;
    bool m_canEditClients = true;
    bool m_canEditProjects = true;
    bool m_canEditTasks = true;
    bool m_isSyncing = false;
    QString m_status;
    std::optional<QString> m_lastError;
    bool m_lastErrorIsNotice = false;
    std::optional<QDateTime> m_lastSyncedAt;
    std::optional<PendingConnect> m_pendingConnect;
    bool m_connecting = false;
    bool m_storing = false;
    // Answers that wait for the connection being stored to end.
    int m_waitingStores = 0;
    // The answers being stored or waiting their turn, by number: the profile each was given in and
    // its server, as the user knows it.
    struct AnswerOut {
        quint64 number = 0;
        QUuid profileID;
        QString server;
    };
    std::vector<AnswerOut> m_answersOut;
    quint64 m_answerNumber = 0;
    // Set by `giveUpAnswers`: this provider stores no answer any more.
    bool m_answersGivenUp = false;
    // True during `savePassWork`.
    bool m_savingPassWork = false;
    // Numbers the connects: only the latest one's reply applies.
    quint64 m_connectNumber = 0;
    // Per profile, the replacements of its data made by preparing the store for a connection (not by
    // another command).
    QHash<QUuid, qint64> m_ownStoreChanges;
    // Disconnects that emptied the store.
    quint64 m_disconnects = 0;
    QTimer m_debounce;
    QTimer m_intervalTimer;
    qint64 m_localEditGeneration = 0;
    // Raised by `stop` and a disconnect: passes begun before it end at their next check.
    quint64 m_stopCount = 0;
    // Set by `stop` (the owner drops the provider), cleared by `start`.
    bool m_stopped = false;
    // Numbers the passes; `isSyncing` belongs to the latest. A pass that is out holds a new one back
    // only while its scope is current: one abandoned by a disconnect or a store reset waits for its
    // request alone.
    quint64 m_passNumber = 0;
    PassScope m_passScope;
    // A page of the feed was stored in the current run since the host last reloaded.
    bool m_pulledPageStored = false;
    // The refusals of the current run, by bookkeeping row id in answer order, and the text shown of
    // them and of the flush below.
    QList<std::pair<QString, QString>> m_runRejections;
    std::optional<QString> m_shownRejections;
    // Why the current run's pulled feed may not be on the disk yet: its flush was refused.
    std::optional<QString> m_runUnflushed;
    // The rows the current run's pushes had refused, with their revision then.
    QHash<QString, qint64> m_runRefusals;
};
