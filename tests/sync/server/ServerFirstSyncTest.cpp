/*
 * Exercises the first sync of a profile with its own server, in both forms, and the disconnect
 * that undoes it. Preparation comes first and either marks the local rows for upload or wipes the
 * store after a safety copy; the first run then pushes and pulls, or only pulls. Each test builds
 * its own scene holding a provider, a host and a fake server, drives the provider, then compares
 * the store, the saved cursor and the requests the server received. Tests on a store file also
 * copy that file alone, to see what has reached it from the log. The others provoke failures,
 * disconnects and profile switches midway and check that nothing is half done.
 */
#include "AnotherProgramReading.h"
#include "FailingFileSync.h"
#include "LogCapture.h"
#include "ServerSyncScene.h"
#include "TestRegistry.h"
#include "model/StoredTevraSentChange.h"
#include "model/TevraSchema.h"
#include "platform/AppError.h"
#include "platform/Defaults.h"
#include "platform/LocalizedText.h"
#include "prefs/AppDefaults.h"
#include "sync/server/SyncMutation.h"
#include "text/UuidText.h"

#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// These paths pick out requests in the fake server's record and name the endpoint whose next
// answer is delayed or scripted, so a test can tell an upload from a read of the feed.
const QString push = QStringLiteral("v1/sync/push");
const QString changes = QStringLiteral("v1/sync/changes");

// 2 clients, 3 projects, 5 tasks, 10 entries and 1 break, saved without bookkeeping.
void fillStore(ServerSyncScene &s)
{
    // Client A owns all three projects and B owns none, so the data also holds a client that no
    // project refers to.
    const auto first = s.client(QStringLiteral("A"));
    s.client(QStringLiteral("B"));
    std::vector<std::shared_ptr<StoredProject>> projects;
    for (const char *name : {"P1", "P2", "P3"})
        projects.push_back(s.project(QString::fromLatin1(name), first));
    // The remainder spreads the tasks over the projects: T0 and T3 go to P1, T1 and T4 to P2, T2
    // to P3. The entries below follow the same rule, which gives P1 four of them and P2 and P3
    // three each.
    for (int i = 0; i < 5; ++i)
        s.insert(StoredTask::init(QUuid::createUuid(), QStringLiteral("T%1").arg(i), projects.at(i % 3)));
    for (int i = 0; i < 10; ++i)
        s.entry(QStringLiteral("E%1").arg(i), projects.at(i % 3));
    const QDateTime noon(QDate(2025, 3, 3), QTime(12, 0), Qt::UTC);
    s.insert(StoredBreak::init(QUuid::createUuid(), QStringLiteral("2025-03-03"), noon, noon.addSecs(1800),
                               std::nullopt, BreakKind::lunch));
    // This saves through the context rather than the scene's own save, so no sync records arise.
    // The tests of a failed preparation rely on that when they expect zero records afterwards.
    s.context().save();
}

// Counts the user's data only. Sync records and sent changes are left out, so the sum shows
// whether data was wiped or kept, whatever bookkeeping a sync adds. After fillStore it is 2 + 3 +
// 5 + 10 + 1 + 0 = 21.
qint64 dataCount(StoreContext &context)
{
    return context.fetchCount<StoredClient>() + context.fetchCount<StoredProject>() + context.fetchCount<StoredTask>()
           + context.fetchCount<StoredEntry>() + context.fetchCount<StoredBreak>() + context.fetchCount<StoredDayOff>();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. No fixture is kept in the class: every test creates its scene as a local.
class ServerFirstSyncTest : public QObject
{
    Q_OBJECT

private slots:
    void keepingMarksEveryLocalRowForUpload()
    {
        ServerSyncScene s;
        fillStore(s);
        // A row of an earlier connection, and one of this profile under an old revision.
        const auto stale = StoredTevraSyncRecord::init(QUuid::createUuid(), SyncRecordKind::entry, QUuid::createUuid(),
                                                       9, false, false);
        s.context().insert(stale);
        s.context().save();

        awaitTask(s.provider->prepareFirstSync(false, true));
        // Preparation must drop the stale record and write one per data row: 2 clients, 3
        // projects, 5 tasks, 10 entries and 1 break make 21. Had the stale record survived, there
        // would be 22.
        const auto rows = s.context().fetch<StoredTevraSyncRecord>();
        QCOMPARE(rows.size(), size_t(21));
        // Each record goes out as a create whose answer never came: a server that holds it already
        // refuses it, and its values stand.
        QHash<QString, SyncMutation> creates;
        // A sent change carries the same id as the sync record it belongs to, so keying by that id
        // lets the loop below pair each record with its mutation.
        for (const auto &sent : s.context().fetch<StoredTevraSentChange>())
            creates.insert(sent->id(), SyncMutation::fromText(sent->mutationJSON()));
        QSet<QString> kinds;
        for (const auto &row : rows) {
            // The rows are not dirty although they still have to go up. What marks them for upload
            // is the sent change stored under the same id.
            QVERIFY(!row->isDirty());
            QVERIFY(!row->isDeletionPending());
            QVERIFY(creates.contains(row->id()));
            QCOMPARE(creates.value(row->id()).op, QStringLiteral("upsert"));
            // An upsert without a base revision is a create. With a revision it would claim to
            // change a version the server is known to hold, which a first upload cannot do.
            QCOMPARE(creates.value(row->id()).baseRev, std::nullopt);
            // The case of the ids differs by place: the payload carries the local id in upper
            // case, while the record's own id is built from lower-case ids as profile, kind and
            // local id joined by colons. Mixing the two would break the lookup by id.
            QCOMPARE(creates.value(row->id()).data->value(QStringLiteral("id")).toJson(QStringLiteral("id")),
                     QJsonValue(uuidUpper(row->localID())));
            QCOMPARE(row->serverRev(), 0);
            QCOMPARE(row->connectionID(), s.host.profileID);
            QCOMPARE(row->id(), uuidLower(s.host.profileID) + QLatin1Char(':') + row->kindRaw() + QLatin1Char(':')
                                    + uuidLower(row->localID()));
            kinds.insert(row->kindRaw());
        }
        QCOMPARE(kinds, (QSet<QString>{"client", "project", "task", "entry", "break"}));
        // All 21 count as unsynced though none is dirty, so a change whose answer is outstanding
        // is included in the count.
        QCOMPARE(s.provider->unsyncedChangeCount(), 21);

        awaitTask(s.provider->runFirstSync(false));
        // The 21 creates travel in a single push, and the first sync does not ask for the identity
        // again. Afterwards nothing is left unsynced and the interval timer runs, so later syncs
        // follow without the user.
        QCOMPARE(s.server.requestsTo(push).size(), 1);
        QCOMPARE(s.server.requestsTo(QStringLiteral("v1/me")).size(), 0);
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
        QCOMPARE(s.provider->unsyncedChangeCount(), 0);
        QVERIFY(s.provider->intervalTimerPeriod().has_value());
    }

    void startingFreshOnlyPulls()
    {
        ServerSyncScene s;
        fillStore(s);
        // A cursor left from before must go with the wiped data. If it stayed, the pull would
        // begin after "old", and records that come earlier in the feed would never reach the
        // emptied store.
        const SyncConfig config{s.host.profileID};
        config.setCursor(QStringLiteral("old"));
        s.server.serverUpsert(QStringLiteral("client"), ServerSyncScene::remoteClient(QStringLiteral("Remote")));

        awaitTask(s.provider->prepareFirstSync(true, true));
        QCOMPARE(s.host.safetyCopies, QList<SafetyCopyReason>{SafetyCopyReason::freshStart});
        QCOMPARE(dataCount(s.context()), 0);
        QCOMPARE(config.cursor(), std::nullopt);

        awaitTask(s.provider->runFirstSync(true));
        // No push at all: the wiped rows are neither uploaded nor reported to the server as
        // deletions. The one client counted at the end is the remote one, so A and B are both
        // gone.
        QCOMPARE(s.server.requestsTo(push).size(), 0);
        QCOMPARE(s.server.requestsTo(changes).size(), 1);
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
        QCOMPARE(s.context().fetchCount<StoredClient>(), 1);
    }

    // Starting fresh replaces the profile's data with the server's, and the cursor kept in the
    // settings says the feed has been read: once the first sync is done, what it pulled is in the
    // store file itself, not only in its write-ahead log, which a crash of the disk's cache or a copy
    // of the file alone loses, leaving an empty profile the feed never fills again.
    void startingFreshLeavesThePulledDataInTheStoreFileAlone()
    {
        // The folder is declared before the scene, so it is destroyed after it: the store is
        // closed before its directory is removed. The other tests on a store file keep the same
        // order.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("profile.store"));
        // With a path the scene's store is a real file, which the check at the end needs in order
        // to have something to copy.
        ServerSyncScene s(true, path);
        for (const char *notes : {"one", "two", "three"})
            s.server.serverUpsert(QStringLiteral("entry"), ServerSyncScene::remoteEntry(QString::fromLatin1(notes)));

        awaitTask(s.provider->prepareFirstSync(true, true));
        awaitTask(s.provider->runFirstSync(true));
        QCOMPARE(s.context().fetchCount<StoredEntry>(), 3);
        QVERIFY(SyncConfig{s.host.profileID}.cursor().has_value());

        const QString alone = folder.filePath(QStringLiteral("alone.store"));
        // Only the main file is copied, not the log beside it. The container opened on the copy
        // therefore sees just what was written into the file itself, while the scene's store is
        // still open and could answer from its log.
        QVERIFY(QFile::copy(path, alone));
        StoreContainer copy(tevraSchemaV3(), alone, StoreContainer::Access::readExisting);
        QCOMPARE(copy.mainContext().fetchCount<StoredEntry>(), 3);
    }

    // The network drops after the first page of the fresh start's feed: the next run takes the feed
    // up at the cursor the first page left and reads it to its end. That run ends the read of the
    // whole feed as surely as a first sync that met no fault, so what it pulled is in the file too.
    void aFreshStartFinishedByTheNextRunLeavesThePulledDataInTheStoreFileAlone()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("profile.store"));
        ServerSyncScene s(true, path);
        // Three entries at two a page make two pages: the first brings two, the second the last
        // one.
        s.server.pageSize = 2;
        for (const char *notes : {"one", "two", "three"})
            s.server.serverUpsert(QStringLiteral("entry"), ServerSyncScene::remoteEntry(QString::fromLatin1(notes)));

        awaitTask(s.provider->prepareFirstSync(true, true));
        // The replies are used in order. The delay of zero lets the first page through as normal,
        // so the 500 meets the second request; that is why two entries are stored and an error is
        // set after this run.
        s.server.delayNext(changes, 0);
        s.server.scriptNext(changes, FakeHttpServer::Reply::json(500, "{}"));
        awaitTask(s.provider->runFirstSync(true));
        QCOMPARE(s.context().fetchCount<StoredEntry>(), 2);
        QVERIFY(s.provider->lastError().has_value());
        // This ordinary run, not a first sync, reads the third entry. It has to finish the fresh
        // start's work too, which the copied file then proves.
        s.sync(false);
        QCOMPARE(s.provider->lastError(), std::nullopt);
        QCOMPARE(s.context().fetchCount<StoredEntry>(), 3);

        const QString alone = folder.filePath(QStringLiteral("alone.store"));
        QVERIFY(QFile::copy(path, alone));
        StoreContainer copy(tevraSchemaV3(), alone, StoreContainer::Access::readExisting);
        QCOMPARE(copy.mainContext().fetchCount<StoredEntry>(), 3);
    }

    // A fresh start whose feed is longer than one run may read: the run after the bound reads the
    // last pages, and those are in the file alone too.
    void aFreshStartLongerThanOneRunLeavesItsLastPagesInTheStoreFileAlone()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("profile.store"));
        ServerSyncScene s(true, path);
        s.server.pageSize = 1;
        // At one entry a page, a run stores as many entries as it makes requests. Two more than
        // the bound leave two for the next run: were the bound 50, the first run would store 50 of
        // 52 and the second the last 2.
        const int total = TevraServerSyncProvider::maximumPullRequests + 2;
        for (int i = 0; i < total; ++i)
            s.server.serverUpsert(QStringLiteral("entry"), ServerSyncScene::remoteEntry(QString::number(i)));

        awaitTask(s.provider->prepareFirstSync(true, true));
        awaitTask(s.provider->runFirstSync(true));
        QCOMPARE(s.context().fetchCount<StoredEntry>(), TevraServerSyncProvider::maximumPullRequests);
        // The second run must write its pages into the file as well. If only the first run did so,
        // the copy would come out two entries short.
        s.sync(false);
        QCOMPARE(s.provider->lastError(), std::nullopt);
        QCOMPARE(s.context().fetchCount<StoredEntry>(), total);

        const QString alone = folder.filePath(QStringLiteral("alone.store"));
        QVERIFY(QFile::copy(path, alone));
        StoreContainer copy(tevraSchemaV3(), alone, StoreContainer::Access::readExisting);
        QCOMPARE(copy.mainContext().fetchCount<StoredEntry>(), total);
    }

    // Another program reads the store file as the fresh start's feed ends (a copy, a backup tool):
    // the feed is saved, in the store's log, but cannot go from there into the file yet. That is no
    // failed sync; the next run, the reader gone, writes it into the file.
    void aFreshStartHeldUpOnItsWayIntoTheFileIsNoFailureAndTheNextRunWritesItThere()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("profile.store"));
        ServerSyncScene s(true, path);
        for (const char *notes : {"one", "two", "three"})
            s.server.serverUpsert(QStringLiteral("entry"), ServerSyncScene::remoteEntry(QString::fromLatin1(notes)));
        awaitTask(s.provider->prepareFirstSync(true, true));

        LogCapture log;
        // Preparation was finished before the reader starts, so what is held up here is the pulled
        // feed on its way into the file, not the wipe.
        QVERIFY(whileAnotherProgramReads(path, [&] {
            awaitTask(s.provider->runFirstSync(true));
        }));
        // The delay shows in the log alone: the user sees no error, and the entries can already be
        // read through the open store.
        QCOMPARE(s.provider->lastError(), std::nullopt);
        QCOMPARE(s.context().fetchCount<StoredEntry>(), 3);
        QVERIFY(log.contains(QStringLiteral("not yet written from the log into the store file")));

        s.sync(false);
        QCOMPARE(s.provider->lastError(), std::nullopt);
        const QString alone = folder.filePath(QStringLiteral("alone.store"));
        QVERIFY(QFile::copy(path, alone));
        StoreContainer copy(tevraSchemaV3(), alone, StoreContainer::Access::readExisting);
        QCOMPARE(copy.mainContext().fetchCount<StoredEntry>(), 3);
    }

    // The disk refuses to flush the fresh start's feed once it is saved: the run is no failure, the
    // data and the cursor stay (the next run reads on, not from the start), the user is told why the
    // disk may not hold them yet, and the next run flushes them.
    void aFreshStartTheDiskCannotFlushIsSavedToldAndFlushedByTheNextRun_data()
    {
        // The rows supply the two columns fetched below: the system error that the flush meets and
        // the key of the text the user should then read.
        addDiskRefusalRows();
    }
    void aFreshStartTheDiskCannotFlushIsSavedToldAndFlushedByTheNextRun()
    {
        QFETCH(int, systemError);
        QFETCH(QString, userKey);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("profile.store"));
        ServerSyncScene s(true, path);
        for (const char *notes : {"one", "two", "three"})
            s.server.serverUpsert(QStringLiteral("entry"), ServerSyncScene::remoteEntry(QString::fromLatin1(notes)));
        awaitTask(s.provider->prepareFirstSync(true, true));

        LogCapture log;
        {
            // The block ends the refusal. The object goes out of scope before the next sync, so
            // that run can flush what this one could not.
            const FailingFileSync refusing(folder.path(), systemError);
            awaitTask(s.provider->runFirstSync(true));
        }
        const QString told = s.provider->lastError().value_or(QString());
        QVERIFY2(told.contains(localizedText(userKey)), qPrintable(told));
        // An error text and a time of last sync stand side by side here: the run counts as done,
        // and the text only tells of the flush.
        QVERIFY2(s.provider->lastSyncedAt().has_value(), "the run is no failure");
        // The log holds the system's own wording of the error, whereas the user gets the localized
        // text checked above.
        QVERIFY(log.contains(QString::fromLocal8Bit(std::strerror(systemError))));
        QCOMPARE(s.context().fetchCount<StoredEntry>(), 3);
        // The cursor is read before the next sync, which may move it. The value kept here is what
        // that sync must send as its starting point.
        const std::optional<QString> cursor = SyncConfig{s.host.profileID}.cursor();
        QVERIFY(cursor.has_value());

        s.sync(false);
        QCOMPARE(s.provider->lastError(), std::nullopt);
        // Read on from the stored cursor: what is saved is not read again from the start.
        QCOMPARE(s.server.requestsTo(changes).last().query.queryItemValue(QStringLiteral("since")), *cursor);
        QCOMPARE(s.context().fetchCount<StoredEntry>(), 3);
        const QString alone = folder.filePath(QStringLiteral("alone.store"));
        QVERIFY(QFile::copy(path, alone));
        StoreContainer copy(tevraSchemaV3(), alone, StoreContainer::Access::readExisting);
        QCOMPARE(copy.mainContext().fetchCount<StoredEntry>(), 3);
    }

    // With no data there is nothing to preserve, so no safety copy is written, yet the store is
    // still reset once.
    void anEmptyStoreStartsFreshWithoutACopy()
    {
        ServerSyncScene s;
        awaitTask(s.provider->prepareFirstSync(true, true));
        QCOMPARE(s.host.safetyCopies, QList<SafetyCopyReason>());
        QCOMPARE(s.host.resets, 1);
    }

    // The failure column chooses the fault that the test sets up. An empty errorKey means that
    // only the throwing of an AppError is checked, not which one; the two rows that keep the data
    // use it.
    void aFailedPreparationChangesNothing_data()
    {
        QTest::addColumn<bool>("startFresh");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("errorKey");
        QTest::newRow("keep: a kind cannot be read") << false << "fetch"
                                                     << "";
        QTest::newRow("keep: the save fails") << false << "save"
                                              << "";
        QTest::newRow("fresh: no safety copy") << true << "copy"
                                               << "backup.error.safety_copy_before_wipe";
        QTest::newRow("fresh: the reset fails") << true << "reset"
                                                << "store.error.reset";
    }
    void aFailedPreparationChangesNothing()
    {
        QFETCH(bool, startFresh);
        QFETCH(QString, failure);
        QFETCH(QString, errorKey);
        ServerSyncScene s;
        fillStore(s);
        const SyncConfig config{s.host.profileID};
        config.setCursor(QStringLiteral("kept"));
        // Counted before the fault is set up: the extra client of the save case must not be
        // included, and in the fetch case one of the counted tables is about to disappear.
        const qint64 before = dataCount(s.context());
        // Each fault strikes at a different step. A dropped table stops the reading of breaks; an
        // unsaved client with the id of an existing one makes the save fail; the last two make the
        // host refuse the safety copy or the reset.
        if (failure == QLatin1String("fetch"))
            QVERIFY(QSqlQuery(s.host.store->container().database()).exec(QStringLiteral("DROP TABLE \"StoredBreak\"")));
        else if (failure == QLatin1String("save"))
            s.context().insert(StoredClient::init(QStringLiteral("Twin"), std::nullopt,
                                                  s.context().fetch<StoredClient>().front()->id()));
        else if (failure == QLatin1String("copy"))
            s.host.safetyCopyError = AppError(QStringLiteral("backup.error.safety_copy_before_wipe"), {"/x/Safety"});
        else
            s.host.failReset = true;

        LogCapture log;
        std::optional<AppError> thrown;
        try {
            awaitTask(s.provider->prepareFirstSync(startFresh, true));
        } catch (const AppError &error) {
            thrown = error;
        }
        QVERIFY(thrown.has_value());
        if (!errorKey.isEmpty())
            QCOMPARE(thrown->key(), errorKey);
        // Nothing may stay pending in the context, or a later save would write the remains of the
        // failed attempt. In the save case this covers the duplicate client as well.
        QVERIFY(!s.context().hasChanges());
        // The fetch case is left out because the dropped table can no longer be counted.
        if (failure != QLatin1String("fetch")) {
            QCOMPARE(dataCount(s.context()), before);
            QCOMPARE(s.context().fetchCount<StoredTevraSyncRecord>(), 0);
        }
        if (!startFresh)
            QVERIFY(log.contains(QStringLiteral("Marking the local data for upload failed: ")));
        // In all four cases the cursor survives. A fresh start may drop it only once the store has
        // really been reset, or the data and the read position would no longer match.
        QCOMPARE(config.cursor(), std::optional<QString>(QStringLiteral("kept")));
    }

    void disconnectingWipesAfterASafetyCopy()
    {
        ServerSyncScene s;
        fillStore(s);
        // The id and the device id are taken before the disconnect, so the checks afterwards
        // compare with values from the time of the connection.
        const QUuid profile = s.host.profileID;
        const QString deviceKey = QStringLiteral("sync.deviceId.") + uuidUpper(profile);
        const QString device = s.provider->deviceId();
        const SyncConfig config{profile};
        config.setCursor(QStringLiteral("c"));
        config.setOrgID(QStringLiteral("org-7"));
        config.setOrgName(QStringLiteral("Org"));
        awaitTask(s.provider->disconnectFromServer());

        QCOMPARE(s.host.safetyCopies, QList<SafetyCopyReason>{SafetyCopyReason::disconnect});
        QCOMPARE(dataCount(s.context()), 0);
        QCOMPARE(config.token(), std::nullopt);
        QCOMPARE(s.keychain.items.size(), 0);
        // Settings of a connection are stored per profile, under the prefix followed by the
        // upper-case profile id. None of them may outlast the disconnect, or a later connection
        // would start with old values.
        for (const char *prefix :
             {"sync.baseURL.", "sync.cursor.", "sync.org.id.", "sync.org.name.", "sync.role.", "sync.user.name.",
              "sync.perm.editClients.", "sync.perm.editProjects.", "sync.perm.editTasks."})
            QVERIFY2(!standardDefaults().contains(QString::fromLatin1(prefix) + uuidUpper(profile)), prefix);
        // The device id is the exception: it keeps its value, so the device is the same one when
        // this profile connects again.
        QCOMPARE(standardDefaults().stringValue(deviceKey), std::optional(device));
        QVERIFY(!s.provider->isPaired());
        QCOMPARE(s.provider->lastError(), std::nullopt);
        QCOMPARE(s.provider->status(), localizedText(QStringLiteral("sync.status.not_connected")));
    }

    void withoutASafetyCopyNothingIsWiped()
    {
        ServerSyncScene s;
        fillStore(s);
        s.host.safetyCopyError = AppError(QStringLiteral("backup.error.safety_copy_before_wipe"), {"/x/Safety"});
        const qint64 before = dataCount(s.context());
        awaitTask(s.provider->disconnectFromServer());
        // The copy comes before every destructive step. When it fails, the data, the pairing and
        // the stored connection all remain, and the error names the place given by the failed
        // copy.
        QCOMPARE(s.host.resets, 0);
        QCOMPARE(dataCount(s.context()), before);
        QVERIFY(s.provider->isPaired());
        QVERIFY(SyncConfig{s.host.profileID}.hasServerConnection());
        QCOMPARE(s.provider->lastError(),
                 std::optional(localizedText(QStringLiteral("backup.error.safety_copy_before_wipe"), {"/x/Safety"})));
    }

    // The copy fails while a pass is out: the pass ends as usual, and the interval timer, the
    // debounce after an edit and Sync Now all go on.
    void aRefusedDisconnectLeavesTheProviderSyncing()
    {
        ServerSyncScene s;
        // The feed's answer is delayed, never lost.
        s.requestTimeout = ServerSyncScene::patientTimeout;
        s.makeProvider(50ms);
        s.host.safetyCopyError = AppError(QStringLiteral("backup.error.safety_copy_before_wipe"), {"/x/Safety"});
        s.server.serverUpsert(QStringLiteral("entry"), ServerSyncScene::remoteEntry(QStringLiteral("pulled")));
        // The timer is started before the refused disconnect, so finding it still set afterwards
        // shows that the refusal left it alone.
        s.provider->scheduleIntervalTimer();
        s.server.delayNext(changes, 150);
        auto run = s.provider->performSync(true, false);
        // Waiting for the request makes sure the pass is really out when the disconnect begins.
        // The 150 ms delay holds its answer back meanwhile.
        QTRY_COMPARE(s.server.requestsTo(changes).size(), 1);
        awaitTask(s.provider->disconnectFromServer());
        awaitTask(std::move(run));

        // The status names the provider in general, not the organisation, because this pass did
        // not ask for the identity. Sync Now does so further down, and the expected text changes
        // with it.
        const QString connected = localizedText(QStringLiteral("sync.status.connected_to"),
                                                {localizedText(QStringLiteral("sync.provider.server"))});
        QCOMPARE(s.provider->status(), connected);
        QCOMPARE(s.context().fetchCount<StoredEntry>(), 1);
        QVERIFY(s.provider->intervalTimerPeriod().has_value());
        QVERIFY(SyncConfig{s.host.profileID}.hasServerConnection());

        s.entry(QStringLiteral("edited after the refusal"));
        // The scene's own save is used here, unlike in fillStore, because the edit has to be
        // noticed by the provider and start the debounce.
        s.save();
        QVERIFY(s.provider->hasPendingDebounce());
        QTRY_COMPARE(s.server.requestsTo(push).size(), 1);
        QTRY_VERIFY(!s.provider->isSyncing());
        // Counted only after the pass for the edit has ended. Otherwise a late request of that
        // pass could pass for the one Sync Now must make.
        const qsizetype feedRequests = s.server.requestsTo(changes).size();
        s.provider->syncNow();
        QTRY_VERIFY(s.server.requestsTo(changes).size() > feedRequests);
        QTRY_VERIFY(!s.provider->isSyncing());
        // Sync Now also refreshes the identity.
        QCOMPARE(s.provider->status(), localizedText(QStringLiteral("sync.status.connected_to"), {s.server.orgName}));
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
    }

    void aDisconnectEndsThePassThatIsOut()
    {
        ServerSyncScene s;
        s.server.serverUpsert(QStringLiteral("entry"), ServerSyncScene::remoteEntry(QStringLiteral("pulled")));
        s.server.delayNext(changes, 150);
        auto run = s.provider->performSync(false, false);
        QVERIFY(s.server.http().waitForRequests(1));
        // The disconnect is started while the feed's answer is still delayed, and both tasks are
        // awaited before anything is checked. The page that arrives late must not put its entry,
        // its record or its cursor back into the wiped profile.
        auto disconnecting = s.provider->disconnectFromServer();
        awaitTask(std::move(run));
        awaitTask(std::move(disconnecting));
        QCOMPARE(s.context().fetchCount<StoredEntry>(), 0);
        QCOMPARE(s.context().fetchCount<StoredTevraSyncRecord>(), 0);
        QCOMPARE(SyncConfig{s.host.profileID}.cursor(), std::nullopt);
        QVERIFY(!s.provider->isSyncing());
        QCOMPARE(s.provider->status(), localizedText(QStringLiteral("sync.status.not_connected")));
    }

    void aProfileSwitchBeforeTheWipeLeavesBothStores()
    {
        ServerSyncScene s;
        fillStore(s);
        // Kept because the host's profile id changes below, and the cursor to check at the end
        // belongs to the first profile.
        const QUuid first = s.host.profileID;
        SyncConfig{first}.setCursor(QStringLiteral("kept"));
        s.host.safetyCopyDelay = 50ms;
        // The task runs at once up to the delayed copy and is suspended there, which leaves the 50
        // ms in which the profile is switched.
        auto preparing = s.provider->prepareFirstSync(true, true);
        // The switch comes while the copy is written.
        s.host.switchProfile(QUuid::createUuid());
        // After the switch the scene's context belongs to the other profile, so this entry is the
        // only data there. The later count of 1 shows that preparation, once resumed, did not wipe
        // the store it finds active.
        s.entry(QStringLiteral("the other profile's"));
        s.context().save();
        QString refusal;
        try {
            awaitTask(std::move(preparing));
        } catch (const AppError &error) {
            refusal = error.key();
        }
        // If nothing were thrown, the text would still be empty and this comparison would fail, so
        // it also proves that preparation was refused.
        QCOMPARE(refusal, QStringLiteral("sync.error.profile_changed"));
        QCOMPARE(s.host.resets, 0);
        QCOMPARE(dataCount(s.context()), 1);
        QCOMPARE(SyncConfig{first}.cursor(), std::optional<QString>(QStringLiteral("kept")));
    }
};

// Registers the class with the test runner. The moc include must follow, since a class with
// Q_OBJECT declared in a source file needs its generated code compiled in that same file.
TICKWELL_TEST(ServerFirstSyncTest)
#include "ServerFirstSyncTest.moc"
