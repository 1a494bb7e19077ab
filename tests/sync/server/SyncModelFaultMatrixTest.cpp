/*
 * Puts one fault at a time into a sync between the application model and a fake server, then
 * compares the two sides. A data row names the fault, the endpoint it hits, the feed page and the
 * canned reply; the test body turns that row into calls on the fake server or on the installed
 * provider. The order is fixed: a synced baseline, edits, the armed fault, a run, more edits while
 * its request is out, and only then the clean runs. Scene owns the model, the server and the sync
 * model that the steps share, and tracks which provider is installed. Records are looked up by id
 * late in the test, because a profile switch replaces both the store and the provider.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "LogCapture.h"
#include "ServerSyncScene.h"
#include "TestRegistry.h"
#include "model/StoreCoordinator.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/Predicate.h"
#include "sync/SyncModel.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The first four values share one path in the test: the row's reply is scripted on the row's
// endpoint. The others are armed by their own calls, and their rows carry an empty reply that is
// not used.
enum class Fault {
    http,
    hang,
    drop,
    malformed,
    partial,
    commitFails,
    profileSwitch,
    // The push is applied and its answer lost; after a switch away and back, a record it created is
    // deleted before the new provider sends anything.
    lostAnswerSwitchDelete,
};

const QString pushPath = QStringLiteral("v1/sync/push");
const QString changesPath = QStringLiteral("v1/sync/changes");
// Stands at the front of the test's entry notes, so that one search of the captured log at the end
// shows whether note text reached it.
const QString noteMarker = QStringLiteral("note-marker");
// Added to both sides' expected totals at the end: 4 local entries and 4 remote ones make 8.
constexpr int remoteEntries = 4;

// The application model on file stores with two profiles, the first paired with the fake server and
// its provider installed by the sync model with the real factory; edits go through the model's save.
struct Scene {
    // The second profile is written to the registry first, so that there is something to switch to
    // later. The active profile then gets its server kind and its pairing before the sync model is
    // built, because building it installs the provider and starts a run on whatever connection it
    // finds.
    Scene()
    {
        const StoreProfile second{QUuid::createUuid(), QStringLiteral("Second"), SyncProviderKind::local,
                                  AppClock::now(), std::nullopt};
        otherProfile = second.id;
        f.model.store().registry().profiles.append(second);
        f.model.store().writeRegistry();
        f.model.updateActiveProfile(SyncProviderKind::tevraServer);
        firstProfile = f.model.activeProfileID();
        server.pairProfile(firstProfile);
        syncModel = std::make_unique<SyncModel>(
            f.model,
            SyncProviderFactories{{SyncProviderKind::tevraServer,
                                   TevraServerSyncProvider::factory(ServerSyncScene::fastOptions(&session))}},
            nullptr);
        f.model.setSync(syncModel.get());
    }
    // Members are destroyed in reverse order, so syncModel goes before f. Without this call the
    // model would hold a pointer to a destroyed object while it is torn down itself.
    ~Scene() { f.model.setSync(nullptr); }
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    // Looks up the provider anew on each call, so after a switch away and back it returns the new
    // object. The cast to a reference throws when the installed provider is of another kind, so
    // call it only while the paired profile is active.
    TevraServerSyncProvider &provider() const { return dynamic_cast<TevraServerSyncProvider &>(syncModel->provider()); }
    // Waits for the run the installation started, then runs once more.
    void sync()
    {
        // A run asked for while another is going on would be dropped, hence the wait. On a timeout
        // the macro leaves this helper only; the calling test goes on.
        QTRY_VERIFY(!provider().isSyncing());
        awaitTask(provider().performSync(true, false));
    }
    void switchTo(const QUuid &profile)
    {
        f.model.switchProfile(profile);
        QTRY_COMPARE(f.model.activeProfileID(), profile);
        // Counts the providers installed so far: 1 after construction, 2 after the switch away, 3
        // after the switch back. Waiting for the model to reach the same number shows that the
        // provider was replaced, which the profile id alone does not. A switch made without this
        // helper would put the count out of step.
        ++generation;
        QTRY_COMPARE(syncModel->providerGeneration(), generation);
    }
    std::shared_ptr<StoredEntry> entry(const QString &notes, const std::shared_ptr<StoredProject> &project)
    {
        // The caller still has to save through the model after this, since the note is set on the
        // record once it has been made.
        auto record = f.entry(AppClock::now(), 3600, project);
        record->setNotes(noteMarker + QLatin1Char(' ') + notes);
        return record;
    }

    // Declaration order matters here. The folder must exist before f, which takes its path, and
    // the session must outlive the provider that holds a pointer to it, so syncModel comes after
    // both.
    FixedClock clock{QDateTime(QDate(2025, 3, 3), QTime(10, 0), Qt::UTC)};
    QTemporaryDir folder;
    FakeKeychain keychain;
    FakeSyncServer server;
    QNetworkAccessManager session;
    AppModelFixture f{AppModel::Options{LaunchEnvironment{}}, StoreCoordinator::Options{false, folder.path(), 0}};
    QUuid firstProfile;
    QUuid otherProfile;
    std::unique_ptr<SyncModel> syncModel;
    int generation = 1;
};

} // namespace

// QTest keeps column values as QVariant, which needs both types declared. The macro has to stand
// outside any namespace, so it cannot move up next to the enum.
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(FakeHttpServer::Reply)

// The fault matrix of the own-server provider once more, with the provider the sync model installs
// and the application model as host: after the fault clears, clean runs lose no local edit and
// double no record, and a profile switch while a request is out leaves the other profile untouched.
class SyncModelFaultMatrixTest : public QObject
{
    Q_OBJECT

private slots:
    void noEditIsLostAndNoRecordDoubled_data()
    {
        // The page column has a meaning for feed rows only; push rows carry 1.
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<int>("page");
        QTest::addColumn<FakeHttpServer::Reply>("reply");
        const auto status = [](int code) { return FakeHttpServer::Reply::json(code, "{\"error\":\"body\"}"); };
        const FakeHttpServer::Reply none;
        QTest::newRow("push 401") << Fault::http << pushPath << 1 << status(401);
        QTest::newRow("push 429") << Fault::http << pushPath << 1 << status(429).withHeader("Retry-After", "30");
        QTest::newRow("push 500") << Fault::http << pushPath << 1 << status(500);
        QTest::newRow("push hang") << Fault::hang << pushPath << 1 << FakeHttpServer::Reply::hang();
        QTest::newRow("push dropped") << Fault::drop << pushPath << 1 << FakeHttpServer::Reply::drop();
        // The status is a success but the JSON breaks off, so the failure has to be noticed while
        // the body is read and not from the HTTP code.
        QTest::newRow("push malformed") << Fault::malformed << pushPath << 1
                                        << FakeHttpServer::Reply::json(200, "{\"results\": [");
        QTest::newRow("push partly accepted") << Fault::partial << pushPath << 1 << none;
        QTest::newRow("profile switch while the push is out") << Fault::profileSwitch << pushPath << 1 << none;
        QTest::newRow("push applied, its answer lost, a switch away and back, then a deletion")
            << Fault::lostAnswerSwitchDelete << pushPath << 1 << none;
        // On page 1 the fault comes before the run has applied anything from the feed. On page 3
        // two pages are already in, so the run has to resume from a cursor that has moved.
        for (const int page : {1, 3}) {
            const QString on = QStringLiteral(" on page %1").arg(page);
            QTest::newRow(qPrintable("feed 500" + on)) << Fault::http << changesPath << page << status(500);
            QTest::newRow(qPrintable("feed hang" + on))
                << Fault::hang << changesPath << page << FakeHttpServer::Reply::hang();
            QTest::newRow(qPrintable("feed malformed" + on))
                << Fault::malformed << changesPath << page << FakeHttpServer::Reply::json(200, "{\"clients\": [");
            QTest::newRow(qPrintable("profile switch while feed page is out" + on))
                << Fault::profileSwitch << changesPath << page << none;
        }
        QTest::newRow("the commit fails") << Fault::commitFails << changesPath << 1 << none;
    }
    void noEditIsLostAndNoRecordDoubled()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, endpoint);
        QFETCH(int, page);
        QFETCH(FakeHttpServer::Reply, reply);
        Scene s;
        FakeSyncServer &server = s.server;
        LogCapture log;

        // A synced baseline, made through the model.
        const auto added = s.f.model.addClient(QStringLiteral("Client"), std::nullopt);
        QVERIFY(added.succeeded());
        auto client = added.value();
        auto project = s.f.project(QStringLiteral("Project"));
        project->setClient(client);
        // The three baseline entries have one part each: the first is edited before the failing
        // run, the second is deleted before it, and the third is edited while its request is out.
        auto changed = s.entry(QStringLiteral("one"), project);
        auto deleted = s.entry(QStringLiteral("two"), project);
        auto changedDuring = s.entry(QStringLiteral("three"), project);
        QVERIFY(s.f.model.save());
        s.sync();
        QCOMPARE(server.differences(s.f.context()), QStringList());
        // Taken once both sides agree, so that a later comparison shows whether the interrupted
        // run moved the cursor.
        const auto cursorBefore = SyncConfig{s.firstProfile}.cursor();

        // Another device's work, and edits here before the failing run.
        QList<QUuid> remote;
        for (int i = 0; i < remoteEntries; ++i) {
            remote.append(QUuid::createUuid());
            server.serverUpsert(QStringLiteral("entry"),
                                ServerSyncScene::remoteEntry(QStringLiteral("remote"), remote.last()));
        }
        changed->setNotes(noteMarker + QStringLiteral(" one, changed"));
        const auto addedBefore = s.entry(QStringLiteral("four"), project);
        // The edit and the new entry are saved before the deletion and the rename, so the failing
        // run has an update, a creation, a deletion and a client change to push.
        QVERIFY(s.f.model.save());
        QVERIFY(s.f.model.deleteEntry(deleted).succeeded());
        QVERIFY(s.f.model.renameClient(client, QStringLiteral("Client, renamed")).succeeded());

        // Feed rows get a page size of 2 so that the changes spread over several pages. For page
        // 3, two answers with no delay are queued first, and the fault armed below then meets the
        // third request.
        const bool onFeed = endpoint == changesPath;
        if (onFeed)
            server.pageSize = 2;
        if (onFeed && page > 1)
            server.delayNext(changesPath, 0, page - 1);
        switch (fault) {
        case Fault::http:
        case Fault::hang:
        case Fault::drop:
        case Fault::malformed:
            // A drop is scripted for two requests in a row, so an immediate repeat of the request
            // is dropped as well; the other faults are used up by one request.
            server.scriptNext(endpoint, reply, fault == Fault::drop ? 2 : 1);
            break;
        case Fault::partial:
            // One record is refused and another reported as a conflict within the same push, while
            // the remaining records have no result forced on them. The key is the record type, a
            // colon and the id in upper case.
            server.overrideResult(QStringLiteral("entry:") + uuidUpper(changed->id()),
                                  QJsonObject{{"status", "rejected"}, {"message", "Locked"}});
            server.overrideResult(QStringLiteral("entry:") + uuidUpper(addedBefore->id()),
                                  QJsonObject{{"status", "conflict"}});
            break;
        case Fault::commitFails:
            // Takes the place of storing the pulled changes and stays in force until it is cleared
            // after the run.
            s.provider().pullPersistOverride = [] { throw AppError::internal(QStringLiteral("commit refused")); };
            break;
        case Fault::profileSwitch:
            // The 300 ms keep the request open long enough for the switch to happen while it is
            // out.
            server.delayNext(endpoint, 300);
            break;
        case Fault::lostAnswerSwitchDelete:
            server.applyThenHangNext();
            break;
        }

        const bool switches = fault == Fault::profileSwitch || fault == Fault::lostAnswerSwitchDelete;
        // The baseline run has already made requests, so the wait below counts from here. If 5
        // feed requests were made before, a switch on page 3 waits for 8, and a plain fault on
        // page 3 waits for 6.
        const qsizetype requestsBefore = server.requestsTo(endpoint).size();
        // Becomes null when the provider is destroyed, which shows later that nothing keeps the
        // old one alive after its run.
        const QPointer<TevraServerSyncProvider> runner(&s.provider());
        auto run = s.provider().performSync(true, false);
        // A switch comes while the page it names is out, not while an earlier one is (a busy machine
        // answers those later).
        const qsizetype requestsOut = switches && onFeed ? page : 1;
        QTRY_VERIFY(server.requestsTo(endpoint).size() >= requestsBefore + requestsOut);

        // Edits while the request is out.
        changedDuring->setNotes(noteMarker + QStringLiteral(" three, changed"));
        const auto addedDuring = s.entry(QStringLiteral("five"), project);
        QVERIFY(s.f.model.save());
        // The ids are copied because the checks after a switch look the records up in a newly
        // opened store. The handles reset below are not used again.
        const QUuid addedDuringID = addedDuring->id();
        const QUuid changedDuringID = changedDuring->id();
        const QUuid addedBeforeID = addedBefore->id();
        client.reset();
        project.reset();
        changed.reset();
        deleted.reset();
        changedDuring.reset();

        if (switches) {
            // The old provider is stopped and replaced while its request is out; it ends quietly.
            s.switchTo(s.otherProfile);
            QCOMPARE(s.syncModel->provider().kind(), SyncProviderKind::local);
        }
        // The old run has to end before the checks below; otherwise a late write into the other
        // profile could go unseen.
        awaitTask(std::move(run));
        const bool deletedAfterSwitch = fault == Fault::lostAnswerSwitchDelete;
        // The other profile must hold neither entries nor sync records from the old run. The first
        // profile's cursor is expected unchanged for a push or for page 1, and changed for page 3,
        // where two pages were applied before the switch.
        if (switches) {
            QCOMPARE(s.f.context().fetchCount<StoredEntry>(), 0);
            QCOMPARE(s.f.context().fetchCount<StoredTevraSyncRecord>(), 0);
            // The pages applied before the switch keep their cursor.
            QCOMPARE(SyncConfig{s.firstProfile}.cursor() == cursorBefore, !onFeed || page == 1);
            QTRY_VERIFY(runner.isNull()); // released once its run ended
            // The new provider's first run waits on its identity while the record is deleted.
            if (deletedAfterSwitch)
                server.delayNext(QStringLiteral("v1/me"), 1500);
            // The count is taken before the switch, so that one more request proves the new
            // provider has started its run and is held at the identity step. The deletion then
            // falls inside the 1500 ms delay.
            const qsizetype identityRequests = server.requestsTo(QStringLiteral("v1/me")).size();
            s.switchTo(s.firstProfile);
            if (deletedAfterSwitch) {
                QTRY_VERIFY(server.requestsTo(QStringLiteral("v1/me")).size() > identityRequests);
                // The entry is still in the local store although the server has already created
                // it; it is fetched again because the earlier handle came from the store that was
                // open before the switch.
                const auto again = s.f.context().fetch<StoredEntry>(FetchDescriptor(field("id") == addedBeforeID));
                QCOMPARE(again.size(), size_t(1));
                QVERIFY(s.f.model.deleteEntry(again.front()).succeeded());
                // That first run is the one that reaches the server: the deletion lands, no conflict shows.
                QTRY_VERIFY(!s.provider().isSyncing());
                QCOMPARE(s.provider().lastError(), std::nullopt);
                QCOMPARE(server.differences(s.f.context()), QStringList());
                QCOMPARE(FakeSyncServer::dirtyRows(s.f.context()), QStringList());
                // The server keeps a deleted record and marks it, so the record must still be
                // found here.
                QCOMPARE(server.record(QStringLiteral("entry"), uuidUpper(addedBeforeID))->deleted, true);
            }
        }
        // Without this the clean runs would still fail to commit in the row that set it. In the
        // other rows it changes nothing.
        s.provider().pullPersistOverride = nullptr;

        // The fault clears: clean runs follow.
        server.pageSize = 100;
        // Running three times also shows that repeated runs create no further copies.
        for (int clean = 0; clean < 3; ++clean)
            s.sync();
        QCOMPARE(s.provider().status(), localizedText(QStringLiteral("sync.status.connected_to"), {server.orgName}));
        QCOMPARE(s.provider().lastError(), std::nullopt);
        QCOMPARE(server.differences(s.f.context()), QStringList());
        QCOMPARE(FakeSyncServer::dirtyRows(s.f.context()), QStringList());
        // The baseline has three entries, one is deleted and two are added, which leaves 4; the
        // deletion after the switch makes it 3. With the remote ones both sides must hold 8 or 7.
        const int entries = deletedAfterSwitch ? 3 : 4;
        QCOMPARE(server.recordCount(QStringLiteral("entry")), entries + remoteEntries);
        QCOMPARE(s.f.context().fetchCount<StoredEntry>(), entries + remoteEntries);
        QCOMPARE(s.f.context().fetchCount<StoredEntry>(FetchDescriptor(field("id") == addedBeforeID)),
                 deletedAfterSwitch ? 0 : 1);
        QCOMPARE(server.recordCount(QStringLiteral("client")), 1);
        // The edit made while the request was out must reach the server, so the answer to an older
        // push may not mark the newer text as sent.
        QCOMPARE(server.record(QStringLiteral("entry"), uuidUpper(changedDuringID))->fields.value("notes").toString(),
                 noteMarker + QStringLiteral(" three, changed"));
        QVERIFY(server.record(QStringLiteral("entry"), uuidUpper(addedDuringID)).has_value());
        for (const QUuid &id : remote)
            QCOMPARE(s.f.context().fetchCount<StoredEntry>(FetchDescriptor(field("id") == id)), 1);
        // The capture began after the scene was built, so this covers what was logged from the
        // baseline on, failures included.
        QVERIFY(!log.contains(server.token));
        QVERIFY(!log.contains(noteMarker));
    }
};

TICKWELL_TEST(SyncModelFaultMatrixTest)
#include "SyncModelFaultMatrixTest.moc"
