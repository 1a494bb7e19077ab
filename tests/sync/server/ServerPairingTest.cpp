#include "AppModelFixture.h"
#include "FixedClock.h"
#include "LogCapture.h"
#include "ServerSyncScene.h"
#include "TestRegistry.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContainer.h"
#include "prefs/BundleInfo.h"
#include "settings/ConnectConfirmation.h"
#include "settings/OwnServerSyncScreen.h"
#include "sync/SyncModel.h"

#include <QPointer>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QUrlQuery>

namespace {

const QString mePath = QStringLiteral("v1/me");

// "tickwell://link?url=<address>&token=<token>" with the values percent-encoded.
QString pairingLink(const QString &address, const QString &token, const QString &scheme = QStringLiteral("tickwell"))
{
    return scheme + QStringLiteral("://link?url=") + QString::fromLatin1(QUrl::toPercentEncoding(address))
           + QStringLiteral("&token=") + QString::fromLatin1(QUrl::toPercentEncoding(token));
}

// The fast options, with requests that wait `timeout` for their answer.
TevraServerSyncProvider::Options waitingOptions(QNetworkAccessManager *session, std::chrono::milliseconds timeout)
{
    auto options = ServerSyncScene::fastOptions(session);
    options.requestTimeout = timeout;
    return options;
}

// A sync model over a test host whose active profile is local, with the real own-server provider
// against the fake server. No answer hangs: requests wait for one however late it comes.
struct PairingScene {
    PairingScene()
    {
        host.profileList = {
            StoreProfile{host.profileID, QStringLiteral("Mine"), SyncProviderKind::local, {}, std::nullopt}};
        makeModel();
    }
    // The sync model a launch builds, over what the host and the settings hold now.
    void makeModel()
    {
        model = std::make_unique<SyncModel>(
            host,
            SyncProviderFactories{{SyncProviderKind::tevraServer, TevraServerSyncProvider::factory(waitingOptions(
                                                                      &session, ServerSyncScene::patientTimeout))}},
            nullptr);
    }
    // With data here, the user answers Start fresh for this scene's server, then Keep for `kept`
    // while the Start fresh's safety copy is written (held until the test lets it go).
    void answerFreshThenKeep(const FakeSyncServer &kept)
    {
        host.context().insert(StoredClient::init(QStringLiteral("Mine"), std::nullopt, QUuid::createUuid()));
        host.context().save();
        host.holdSafetyCopies = true;
        awaitTask(model->connectTevraServer(server.baseURL(), server.token));
        QVERIFY(model->pendingServerConnection().has_value());
        model->completeTevraServerConnect(true);
        QTRY_COMPARE_WITH_TIMEOUT(host.safetyCopies.size(), 1, ServerSyncScene::patientWaitMs);
        awaitTask(model->connectTevraServer(kept.baseURL(), kept.token));
        QVERIFY(model->pendingServerConnection().has_value());
        model->completeTevraServerConnect(false);
    }
    // The launch after a quit that cut short an answer for "Kept Org", in this scene's profile: the
    // model is built again and started. The notice the user is owed.
    QString launchAfterAQuitLeftAnAnswer()
    {
        model.reset();
        SyncConfig{host.profileID}.setAnswerWaiting(QStringLiteral("Kept Org"));
        makeModel();
        model->start();
        return localizedText(QStringLiteral("sync.notice.answer_not_stored"),
                             {QStringLiteral("Kept Org"), appDisplayName()});
    }
    // A first sync still out ends before the host it reads goes.
    ~PairingScene()
    {
        const QPointer<SyncProvider> provider(&model->provider());
        model.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!provider || !provider->isSyncing(), ServerSyncScene::patientWaitMs);
    }
    PairingScene(const PairingScene &) = delete;
    PairingScene &operator=(const PairingScene &) = delete;

    QString link(const QString &token = QString()) const
    {
        return pairingLink(server.baseURL().toString(), token.isEmpty() ? server.token : token);
    }

    EphemeralDefaults defaults;
    FakeKeychain keychain;
    FakeSyncServer server;
    TestSyncHost host;
    QNetworkAccessManager session;
    std::unique_ptr<SyncModel> model;
};

// The application model on an in-memory store, its provider installed by a sync model with the real
// own-server factory, and the fake server. Requests wait `requestTimeout` for their answer: however
// late it comes, unless a test makes one hang.
struct ModelScene {
    explicit ModelScene(std::chrono::milliseconds requestTimeout = ServerSyncScene::patientTimeout)
    {
        syncModel = std::make_unique<SyncModel>(
            f.model,
            SyncProviderFactories{{SyncProviderKind::tevraServer,
                                   TevraServerSyncProvider::factory(waitingOptions(&session, requestTimeout))}},
            nullptr);
        f.model.setSync(syncModel.get());
    }
    ~ModelScene()
    {
        const QPointer<SyncProvider> provider(&syncModel->provider());
        f.model.setSync(nullptr);
        syncModel.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!provider || !provider->isSyncing(), ServerSyncScene::patientWaitMs);
    }
    ModelScene(const ModelScene &) = delete;
    ModelScene &operator=(const ModelScene &) = delete;

    SyncProviderKind profileKind() const
    {
        for (const StoreProfile &profile : f.model.profiles()) {
            if (profile.id == f.model.activeProfileID())
                return profile.kind;
        }
        return SyncProviderKind::local;
    }
    QString connectedStatus() const
    {
        return localizedText(QStringLiteral("sync.status.connected_to"), {server.orgName});
    }
    // Opens the pairing link and confirms it; true once the first sync has ended connected.
    bool pairAndConfirm(ConnectConfirmation::Answer answer = ConnectConfirmation::Answer::connect)
    {
        const QUrl link(pairingLink(server.baseURL().toString(), server.token));
        if (!awaitTask(syncModel->pairTevraServer(link)))
            return false;
        ConnectConfirmation(*syncModel).answer(answer);
        return QTest::qWaitFor(
            [this] {
                const SyncStatus status = syncModel->status();
                return status.statusText == connectedStatus() && !status.syncing;
            },
            ServerSyncScene::patientWaitMs);
    }
    // Nothing of a connection is stored and the profile is local with the local provider again.
    void verifyNothingStored(const QUuid &profile)
    {
        QTRY_COMPARE_WITH_TIMEOUT(syncModel->provider().kind(), SyncProviderKind::local,
                                  ServerSyncScene::patientWaitMs);
        QCOMPARE(profileKind(), SyncProviderKind::local);
        QVERIFY(keychain.items.isEmpty());
        const SyncConfig config{profile};
        QCOMPARE(config.baseURL(), std::nullopt);
        QCOMPARE(config.orgName(), std::nullopt);
        QCOMPARE(config.token(), std::nullopt);
    }

    FixedClock clock{QDateTime(QDate(2025, 3, 3), QTime(10, 0), Qt::UTC)};
    FakeKeychain keychain;
    FakeSyncServer server;
    QNetworkAccessManager session;
    AppModelFixture f;
    std::unique_ptr<SyncModel> syncModel;
};

// The device was away while `away` entries were made on the server: the pass this starts reads them
// one page at a time, each page slow to come.
QCoro::Task<> startReadingALongFeed(ServerSyncScene &a, int away)
{
    for (int i = 0; i < away; ++i)
        a.server.serverUpsert(QStringLiteral("entry"), ServerSyncScene::remoteEntry(QStringLiteral("Away %1").arg(i)));
    a.server.pageSize = 1;
    a.server.delayNext(QStringLiteral("v1/sync/changes"), 30, away + 5);
    return a.provider->performSync(false, false);
}

} // namespace

Q_DECLARE_METATYPE(ConnectConfirmation::Answer)

class ServerPairingTest : public QObject
{
    Q_OBJECT

private slots:
    // A link that fails a check sends nothing, installs nothing and stores nothing.
    void refusedLinksChangeNothing_data()
    {
        QTest::addColumn<QString>("link"); // "SERVER" stands for the fake server's address
        QTest::addColumn<QString>("token");
        const QString server = QStringLiteral("SERVER");
        const QString token = QStringLiteral("TOKEN");
        QTest::newRow("another scheme") << pairingLink(server, token, QStringLiteral("other")) << token;
        QTest::newRow("host is not link") << QStringLiteral("tickwell://pair?url=SERVER&token=TOKEN") << token;
        QTest::newRow("no query") << QStringLiteral("tickwell://link") << token;
        QTest::newRow("no address") << QStringLiteral("tickwell://link?token=TOKEN") << token;
        QTest::newRow("empty address") << QStringLiteral("tickwell://link?url=&token=TOKEN") << token;
        QTest::newRow("ftp address") << pairingLink(QStringLiteral("ftp://127.0.0.1/api"), token) << token;
        QTest::newRow("http to another host")
            << pairingLink(QStringLiteral("http://sync.example.com/api"), token) << token;
        QTest::newRow("address without a host") << pairingLink(QStringLiteral("https:///api"), token) << token;
        QTest::newRow("first address unreadable")
            << QStringLiteral("tickwell://link?url=not%20an%20address&url=SERVER&token=TOKEN") << token;
        QTest::newRow("no token") << QStringLiteral("tickwell://link?url=SERVER") << token;
        QTest::newRow("empty token") << QStringLiteral("tickwell://link?url=SERVER&token=") << token;
    }
    void refusedLinksChangeNothing()
    {
        QFETCH(QString, link);
        QFETCH(QString, token);
        PairingScene s;
        LogCapture log;
        link.replace(QStringLiteral("SERVER"),
                     QString::fromLatin1(QUrl::toPercentEncoding(s.server.baseURL().toString())));
        link.replace(QStringLiteral("TOKEN"), s.server.token);

        QVERIFY(!awaitTask(s.model->pairTevraServer(QUrl(link))));
        QCOMPARE(s.model->coordinatorError(),
                 std::optional(localizedText(QStringLiteral("sync.tevra_server.error.invalid_pairing_link"))));
        QVERIFY(s.server.requestsTo(mePath).isEmpty());
        QCOMPARE(s.model->provider().kind(), SyncProviderKind::local);
        QCOMPARE(s.model->providerGeneration(), 0);
        QVERIFY(s.keychain.items.isEmpty());
        QCOMPARE(SyncConfig{s.host.profileID}.baseURL(), std::nullopt);
        QVERIFY(!log.contains(s.server.token));
    }

    // Also for an empty store, and with the scheme in capitals; the kind stays local meanwhile.
    void aValidLinkWaitsForConfirmation()
    {
        PairingScene s;
        LogCapture log;
        QVERIFY(awaitTask(s.model->pairTevraServer(
            QUrl(pairingLink(s.server.baseURL().toString(), s.server.token, QStringLiteral("TICKWELL"))))));
        QCOMPARE(s.server.requestsTo(mePath).size(), 1);
        const auto pending = s.model->pendingServerConnection();
        QVERIFY(pending.has_value());
        QCOMPARE(pending->host, QStringLiteral("127.0.0.1"));
        QCOMPARE(pending->orgName, std::optional(s.server.orgName));
        QVERIFY(pending->fromLink);
        QVERIFY(!pending->storeHasData);
        QCOMPARE(s.model->provider().kind(), SyncProviderKind::tevraServer);
        QCOMPARE(s.host.kindSetTo, std::nullopt);
        QVERIFY(s.keychain.items.isEmpty());
        QCOMPARE(s.model->status().statusText, localizedText(QStringLiteral("sync.status.choose_how_to_start")));
        QVERIFY(!log.contains(s.server.token));

        // The installed provider is the one the model hands out; no second one is built.
        const int generation = s.model->providerGeneration();
        OwnServerConnection *first = s.model->tevraServerProvider();
        QCOMPARE(s.model->tevraServerProvider(), first);
        QCOMPARE(s.model->providerGeneration(), generation);
    }

    // Two connects out at once: the one started last decides, whichever reply comes first.
    void theLatestConnectWins()
    {
        PairingScene s;
        s.server.delayNext(mePath, 300);
        auto older = s.model->connectTevraServer(s.server.baseURL(), QStringLiteral("wrong token"));
        QTRY_COMPARE_WITH_TIMEOUT(s.server.requestsTo(mePath).size(), 1, ServerSyncScene::patientWaitMs);
        auto newer = s.model->connectTevraServer(s.server.baseURL(), s.server.token);
        awaitTask(std::move(newer));
        awaitTask(std::move(older));
        QTRY_VERIFY_WITH_TIMEOUT(!s.model->ownServerConnection() || !s.model->ownServerConnection()->isConnecting(),
                                 ServerSyncScene::patientWaitMs);
        QCOMPARE(SyncConfig{s.host.profileID}.token(), std::optional(s.server.token));
        QCOMPARE(s.host.kindSetTo, std::optional(SyncProviderKind::tevraServer));
        QCOMPARE(s.model->status().lastError, std::nullopt);
    }

    // Preparing the store fails (no safety copy): what storing wrote goes again, the error shows and
    // the profile stays local with its data.
    void aFailedPreparationRemovesWhatWasWritten()
    {
        PairingScene s;
        s.host.context().insert(StoredClient::init(QStringLiteral("Mine"), std::nullopt, QUuid::createUuid()));
        s.host.context().save();
        s.host.safetyCopyError = AppError(QStringLiteral("backup.error.gzip.checksum"), {});
        awaitTask(s.model->connectTevraServer(s.server.baseURL(), s.server.token));
        QVERIFY(s.model->pendingServerConnection().has_value());
        s.model->completeTevraServerConnect(true);
        QTRY_COMPARE_WITH_TIMEOUT(s.model->provider().kind(), SyncProviderKind::local, ServerSyncScene::patientWaitMs);
        const SyncConfig config{s.host.profileID};
        QCOMPARE(config.token(), std::nullopt);
        QCOMPARE(config.baseURL(), std::nullopt);
        QCOMPARE(config.orgName(), std::nullopt);
        QVERIFY(s.keychain.items.isEmpty());
        QCOMPARE(s.host.kindSetTo, std::nullopt);
        QCOMPARE(s.host.resets, 0);
        QCOMPARE(s.host.context().fetchCount<StoredClient>(), 1);
        QCOMPARE(s.model->coordinatorError(),
                 std::optional(localizedText(QStringLiteral("sync.error.save_connection"),
                                             {localizedText(QStringLiteral("backup.error.gzip.checksum"))})));
    }

    // Connected to one server, the user opens another's link and answers Start fresh; the store is
    // never touched (no safety copy, or the wipe rolled back). The connection before stays whole, the
    // edit made for it still goes there, and the error says why nothing happened.
    void aStartFreshRefusedForWantOfASafetyCopyLeavesTheEditForTheFirstServer_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no safety copy") << QStringLiteral("copy")
                                        << QStringLiteral("backup.error.safety_copy_before_wipe");
        QTest::newRow("the wipe rolled back") << QStringLiteral("reset") << QStringLiteral("store.error.reset");
    }
    void aStartFreshRefusedForWantOfASafetyCopyLeavesTheEditForTheFirstServer()
    {
        QFETCH(QString, refusal);
        QFETCH(QString, reason);
        ServerSyncScene a;
        const auto entry = a.entry(QStringLiteral("synced"));
        a.save();
        a.sync(true, true);
        QCOMPARE(a.provider->lastError(), std::nullopt);
        entry->setNotes(QStringLiteral("edited for the first server"));
        a.save();
        const SyncConfig config{a.host.profileID};
        const SyncConfig::Connection before = config.connection();
        QVERIFY(before.keys.contains(config.key("sync.cursor")));
        QVERIFY(before.keys.contains(config.key("sync.org.name")));

        FakeSyncServer other;
        other.orgName = QStringLiteral("Other Org");
        if (refusal == QLatin1String("copy"))
            a.host.safetyCopyError = AppError(reason, {"/x/Safety"});
        else
            a.host.failReset = true;
        awaitTask(a.provider->connect(other.baseURL(), other.token));
        QVERIFY(a.provider->pendingConnect());
        a.provider->completeConnect(true);
        QTRY_VERIFY_WITH_TIMEOUT(!a.provider->isConnecting(), ServerSyncScene::patientWaitMs);

        const SyncConfig::Connection after = config.connection();
        QCOMPARE(after.token, std::optional(a.server.token));
        QCOMPARE(after.keys, before.keys);
        QCOMPARE(a.keychain.items.size(), 1);
        QVERIFY(a.provider->isPaired());
        QCOMPARE(a.provider->orgName(), std::optional(a.server.orgName));
        const QString why =
            refusal == QLatin1String("copy") ? localizedText(reason, {"/x/Safety"}) : localizedText(reason);
        QCOMPARE(a.provider->lastError(),
                 std::optional(localizedText(QStringLiteral("sync.error.save_connection"), {why})));
        QCOMPARE(a.provider->status(), localizedText(QStringLiteral("sync.status.connected_to"), {a.server.orgName}));
        QCOMPARE(a.context().fetchCount<StoredEntry>(), 1);
        // The scheduling of the connection before runs on.
        QVERIFY(a.provider->intervalTimerPeriod().has_value());

        a.sync();
        QCOMPARE(a.provider->lastError(), std::nullopt);
        QCOMPARE(a.server.record(QStringLiteral("entry"), uuidUpper(entry->id()))->fields.value("notes").toString(),
                 QStringLiteral("edited for the first server"));
        QString differences;
        QVERIFY2(a.converged(&differences), qPrintable(differences));
        QVERIFY(other.requestsTo(QStringLiteral("v1/sync/push")).isEmpty());
        QVERIFY(other.requestsTo(QStringLiteral("v1/sync/changes")).isEmpty());
    }

    // Connected to one server, the user deletes the last entry while offline, opens another server's
    // link and answers Start fresh; the wipe rolls back. Nothing of the store changed: the connection
    // before stays, and the deletion still reaches its server.
    void aStartFreshWhoseWipeRolledBackOverAnEmptiedStoreKeepsTheConnectionBefore()
    {
        ServerSyncScene a;
        const auto entry = a.entry(QStringLiteral("synced"));
        a.save();
        a.sync(true, true);
        QCOMPARE(a.provider->lastError(), std::nullopt);
        const QString id = uuidUpper(entry->id());
        a.remove(entry);
        QCOMPARE(a.context().fetchCount<StoredEntry>(), 0);
        const SyncConfig config{a.host.profileID};
        const SyncConfig::Connection before = config.connection();

        FakeSyncServer other;
        other.orgName = QStringLiteral("Other Org");
        a.host.failReset = true;
        QVERIFY(awaitTask(a.provider->handlePairingLink(QUrl(pairingLink(other.baseURL().toString(), other.token)))));
        QVERIFY(a.provider->pendingConnect());
        a.provider->completeConnect(true);
        QTRY_VERIFY_WITH_TIMEOUT(!a.provider->isConnecting(), ServerSyncScene::patientWaitMs);

        QVERIFY2(a.provider->isPaired(), "the connection before was forgotten though the wipe rolled back");
        QCOMPARE(config.connection().keys, before.keys);
        QCOMPARE(config.token(), std::optional(a.server.token));
        a.host.failReset = false;
        a.sync();
        QCOMPARE(a.provider->lastError(), std::nullopt);
        const auto onServer = a.server.record(QStringLiteral("entry"), id);
        QVERIFY(onServer && onServer->deleted);
    }

    // The user answers Keep for a connection while an earlier Start fresh is still at its safety copy:
    // one finished after a restart, or one still being stored. The later answer decides: the data
    // stays and goes to the server it names, and nothing says the connection failed.
    void aKeepAnswerGivenWhileAnEarlierStartFreshIsFinishedKeepsTheData_data()
    {
        QTest::addColumn<bool>("afterRestart");
        QTest::newRow("finished after a restart") << true;
        QTest::newRow("still being stored") << false;
    }
    void aKeepAnswerGivenWhileAnEarlierStartFreshIsFinishedKeepsTheData()
    {
        QFETCH(bool, afterRestart);
        ServerSyncScene a;
        const auto project = a.project(QStringLiteral("Synced before"));
        const auto entry = a.entry(QStringLiteral("Worked before"), project);
        a.save();
        a.sync();
        QCOMPARE(a.provider->lastError(), std::nullopt);
        FakeSyncServer fresh;
        fresh.serverUpsert(QStringLiteral("entry"),
                           ServerSyncScene::remoteEntry(QStringLiteral("On the fresh server")));
        FakeSyncServer kept;
        kept.orgName = QStringLiteral("Kept Org");
        const SyncConfig config{a.host.profileID};
        a.host.holdSafetyCopies = true;

        std::optional<QCoro::Task<>> finishing;
        if (afterRestart) {
            // What storing the Start fresh answer wrote before the kill.
            config.setStorePreparation(SyncConfig::StorePreparation::startFresh);
            fresh.pairProfile(a.host.profileID);
            config.setCursor(std::nullopt);
            a.makeProvider();
            finishing = a.provider->performSync(true, false);
        } else {
            awaitTask(a.provider->connect(fresh.baseURL(), fresh.token));
            QVERIFY(a.provider->pendingConnect());
            a.provider->completeConnect(true);
        }
        QTRY_COMPARE_WITH_TIMEOUT(a.host.safetyCopies.size(), 1, ServerSyncScene::patientWaitMs);
        QVERIFY(a.provider->isConnecting());

        awaitTask(a.provider->connect(kept.baseURL(), kept.token));
        QVERIFY(a.provider->pendingConnect());
        a.provider->completeConnect(false);
        a.host.holdSafetyCopies = false;
        if (finishing)
            awaitTask(std::move(*finishing));
        QTRY_VERIFY_WITH_TIMEOUT(!a.provider->isConnecting() && !a.provider->isSyncing(),
                                 ServerSyncScene::patientWaitMs);

        QCOMPARE(a.provider->lastError(), std::nullopt);
        QVERIFY(a.provider->isPaired());
        QCOMPARE(a.provider->status(), localizedText(QStringLiteral("sync.status.connected_to"), {kept.orgName}));
        QCOMPARE(a.host.resets, 0);
        QCOMPARE(config.baseURL(), std::optional(kept.baseURL()));
        QCOMPARE(config.token(), std::optional(kept.token));
        QCOMPARE(config.storePreparation(), std::nullopt);
        const auto entries = a.context().fetch<StoredEntry>();
        QCOMPARE(entries.size(), std::size_t(1));
        QCOMPARE(entries.front()->id(), entry->id());
        QCOMPARE(entries.front()->notes(), std::optional<QString>(QStringLiteral("Worked before")));
        QCOMPARE(kept.differences(a.context()), QStringList());
        QCOMPARE(FakeSyncServer::dirtyRows(a.context()), QStringList());
        QVERIFY(fresh.requestsTo(QStringLiteral("v1/sync/push")).isEmpty());
        QVERIFY(fresh.requestsTo(QStringLiteral("v1/sync/changes")).isEmpty());
    }

    // An answer a quit cut short is told at the next launch as a notice of the profile's sync status,
    // whichever provider the profile gets there, and only once: the launch after says nothing.
    void anAnswerLeftByAQuitIsToldOnceWhateverTheProfilesProvider_data()
    {
        QTest::addColumn<SyncProviderKind>("kind");
        QTest::addColumn<bool>("standIn");
        QTest::newRow("local profile") << SyncProviderKind::local << false;
        QTest::newRow("server profile on a stand-in store") << SyncProviderKind::tevraServer << true;
        QTest::newRow("Harvest profile, not in this build") << SyncProviderKind::harvest << false;
    }
    void anAnswerLeftByAQuitIsToldOnceWhateverTheProfilesProvider()
    {
        QFETCH(SyncProviderKind, kind);
        QFETCH(bool, standIn);
        PairingScene s;
        s.model.reset();
        s.host.profileList.first().kind = kind;
        s.host.standIn = standIn;
        SyncConfig{s.host.profileID}.setAnswerWaiting(QStringLiteral("Kept Org"));
        const auto launch = [&s] {
            s.makeModel();
            s.model->start();
        };

        launch();
        QCOMPARE(s.model->provider().kind(), SyncProviderKind::local);
        QCOMPARE(s.model->status().lastError,
                 std::optional(localizedText(QStringLiteral("sync.notice.answer_not_stored"),
                                             {QStringLiteral("Kept Org"), appDisplayName()})));
        QVERIFY(s.model->status().lastErrorIsNotice);
        s.model.reset();
        launch();
        QCOMPARE(s.model->status().lastError, std::nullopt);
    }

    // An answer a quit cut short, in a profile never connected: the next launch builds the sync model
    // and hands it to the application model, as the application does. The notice is in the
    // profile's sync status then.
    void anAnswerLeftByAQuitIsToldAtALaunchOfTheApplicationModel()
    {
        ModelScene s;
        const QPointer<SyncProvider> before(&s.syncModel->provider());
        s.f.model.setSync(nullptr);
        s.syncModel.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!before || !before->isSyncing(), ServerSyncScene::patientWaitMs);
        SyncConfig{s.f.model.activeProfileID()}.setAnswerWaiting(QStringLiteral("Kept Org"));

        s.syncModel = std::make_unique<SyncModel>(
            s.f.model,
            SyncProviderFactories{{SyncProviderKind::tevraServer,
                                   TevraServerSyncProvider::factory(
                                       waitingOptions(&s.session, ServerSyncScene::patientTimeout))}},
            nullptr);
        s.f.model.setSync(s.syncModel.get());
        s.syncModel->start();

        QCOMPARE(s.syncModel->provider().kind(), SyncProviderKind::local);
        QCOMPARE(s.syncModel->status().lastError,
                 std::optional(localizedText(QStringLiteral("sync.notice.answer_not_stored"),
                                             {QStringLiteral("Kept Org"), appDisplayName()})));
    }

    // An answer a quit cut short, in a profile never connected, and the application launched again
    // by a pairing link (the user tries once more): the notice is told after the link, while the
    // confirmation waits or once the user answers or cancels it, not dropped before anything shows.
    void anAnswerLeftByAQuitIsToldWhenTheLaunchOpensAPairingLink_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("Keep") << QStringLiteral("Keep");
        QTest::newRow("Cancel") << QStringLiteral("Cancel");
    }
    void anAnswerLeftByAQuitIsToldWhenTheLaunchOpensAPairingLink()
    {
        QFETCH(QString, answer);
        PairingScene s;
        const QString notice = s.launchAfterAQuitLeftAnAnswer();
        QStringList shown;
        const auto record = [&s, &shown] {
            if (const auto error = s.model->status().lastError)
                shown.append(*error);
        };
        QObject::connect(s.model.get(), &SyncModel::statusChanged, s.model.get(), record);

        QVERIFY(awaitTask(s.model->pairTevraServer(QUrl(s.link()))));
        QTRY_VERIFY_WITH_TIMEOUT(s.model->pendingServerConnection().has_value(), ServerSyncScene::patientWaitMs);
        record();
        if (answer == QLatin1String("Keep")) {
            s.model->completeTevraServerConnect(false);
            QTRY_VERIFY_WITH_TIMEOUT(s.model->provider().isConnected() && !s.model->provider().isSyncing(),
                                     ServerSyncScene::patientWaitMs);
        } else {
            s.model->cancelTevraServerConnect();
        }
        record();
        QVERIFY2(std::any_of(shown.cbegin(), shown.cend(), [&notice](const QString &text) { return text.contains(notice); }),
                 qPrintable(QStringLiteral("never told; shown: [%1]").arg(shown.join(QStringLiteral(" | ")))));
    }

    // The notice taken at the launch is told as the provider's own notices are: it stays through the
    // first run after the user's Keep and is gone once the next run ends, not shown for ever.
    void anAnswerLeftByAQuitStaysUntilTheRunAfterTheFirstEnds()
    {
        PairingScene s;
        const QString notice = s.launchAfterAQuitLeftAnAnswer();
        const auto shows = [&s, &notice] { return s.model->status().lastError.value_or(QString()).contains(notice); };

        QVERIFY(awaitTask(s.model->pairTevraServer(QUrl(s.link()))));
        QTRY_VERIFY_WITH_TIMEOUT(s.model->pendingServerConnection().has_value(), ServerSyncScene::patientWaitMs);
        s.model->completeTevraServerConnect(false);
        QTRY_VERIFY_WITH_TIMEOUT(s.model->provider().isConnected() && !s.model->provider().isSyncing(),
                                 ServerSyncScene::patientWaitMs);
        QVERIFY2(shows(), qPrintable(s.model->status().lastError.value_or(QStringLiteral("(nothing)"))));

        s.model->syncNow();
        QTRY_VERIFY_WITH_TIMEOUT(!s.model->provider().isSyncing() && !shows(), ServerSyncScene::patientWaitMs);
        QCOMPARE(SyncConfig{s.host.profileID}.answerWaiting(), std::nullopt);
    }

    // As below, in a profile never connected before: its data on this device only, the user opens one
    // server's link and answers Start fresh, then another's and answers Keep while the safety copy is
    // written, and quits. The next launch carries out an answer, asks again, or tells the user the
    // Keep was not stored: never a profile that says nothing of either answer.
    void aKeepAnswerWaitingAtAQuitInAProfileNeverConnectedIsNeverDroppedSilently()
    {
        PairingScene s;
        FakeSyncServer kept;
        kept.orgName = QStringLiteral("Kept Org");
        const SyncConfig config{s.host.profileID};
        s.answerFreshThenKeep(kept);

        // The quit: the settings, the token and the profile's kind as they are now are what the
        // next launch reads.
        QMap<QString, QVariant> atQuit;
        for (const QString &key : s.defaults.standard.keys())
            atQuit.insert(key, s.defaults.standard.value(key));
        const std::optional<QString> tokenAtQuit = config.token();
        const QList<StoreProfile> profilesAtQuit = s.host.profileList;
        s.model.reset();
        s.host.holdSafetyCopies = false;
        QTest::qWait(200);
        s.defaults.standard.clear();
        for (auto value = atQuit.cbegin(); value != atQuit.cend(); ++value)
            s.defaults.standard.setValue(value.key(), value.value());
        QCOMPARE(awaitTask(config.setToken(tokenAtQuit)), 0);
        s.host.profileList = profilesAtQuit;

        s.makeModel();
        s.model->start();
        QTest::qWait(500);
        QTRY_VERIFY_WITH_TIMEOUT(
            !s.model->ownServerConnection()
                || (!s.model->ownServerConnection()->isConnecting() && !s.model->provider().isSyncing()),
            ServerSyncScene::patientWaitMs);

        const bool carriedOut = config.baseURL() == std::optional(kept.baseURL())
                                && s.model->provider().kind() == SyncProviderKind::tevraServer;
        const bool askedAgain = s.model->pendingServerConnection().has_value();
        const auto error = s.model->status().lastError;
        const bool told = error && error->contains(kept.orgName);
        QVERIFY2(carriedOut || askedAgain || told,
                 qPrintable(QStringLiteral("provider %1, connected to %2, error: %3")
                                .arg(rawValue(s.model->provider().kind()), config.baseURL().value_or(QUrl()).toString(),
                                     error.value_or(QString()))));
    }

    // The user answers Start fresh for one server, then Keep for another while the safety copy is
    // written, and then erases or restores the profile's data, which stays the active profile: no
    // other profile was opened, and the sync status never says one was.
    void answersWaitingWhenTheStoreIsReplacedAreNotToldAsAProfileSwitch()
    {
        PairingScene s;
        s.host.context().insert(StoredClient::init(QStringLiteral("Mine"), std::nullopt, QUuid::createUuid()));
        s.host.context().save();
        const QUuid profile = s.host.profileID;
        FakeSyncServer kept;
        kept.orgName = QStringLiteral("Kept Org");
        s.host.holdSafetyCopies = true;
        awaitTask(s.model->connectTevraServer(s.server.baseURL(), s.server.token));
        s.model->completeTevraServerConnect(true);
        QTRY_COMPARE_WITH_TIMEOUT(s.host.safetyCopies.size(), 1, ServerSyncScene::patientWaitMs);
        awaitTask(s.model->connectTevraServer(kept.baseURL(), kept.token));
        QVERIFY(s.model->pendingServerConnection().has_value());
        s.model->completeTevraServerConnect(false);

        QStringList shown;
        const auto record = [&s, &shown] {
            if (const auto error = s.model->status().lastError)
                shown.append(*error);
        };
        // The store of the same profile is replaced, as an erase or a restore does.
        ++s.host.replacements[profile];
        s.model->reloadProvider(false);
        QObject::connect(s.model.get(), &SyncModel::statusChanged, s.model.get(), record);
        record();
        s.host.holdSafetyCopies = false;
        QTest::qWait(300);
        QTRY_VERIFY_WITH_TIMEOUT(
            !s.model->ownServerConnection()
                || (!s.model->ownServerConnection()->isConnecting() && !s.model->provider().isSyncing()),
            ServerSyncScene::patientWaitMs);
        record();

        for (const QString &server : {s.server.orgName, kept.orgName}) {
            const QString switchNotice = localizedText(QStringLiteral("sync.notice.answer_dropped"), {server});
            for (const QString &text : std::as_const(shown))
                QVERIFY2(!text.contains(switchNotice), qPrintable(QStringLiteral("shown: ") + text));
        }
        QCOMPARE(SyncConfig{profile}.answersDropped(), QStringList());
    }

    // The user answers Start fresh for one server, then Keep for another while the safety copy is
    // written, and switches to another profile, which installs that profile's provider; later back.
    // Neither answer lands in the other profile. What became of them is what the user finds in
    // either profile's sync status, never nothing: the connection stored, or a word that it was not.
    void answersWaitingWhenTheProfileIsSwitchedAreNeverDroppedSilently()
    {
        PairingScene s;
        const QUuid first = s.host.profileID;
        const SyncConfig config{first};
        FakeSyncServer kept;
        kept.orgName = QStringLiteral("Kept Org");
        s.answerFreshThenKeep(kept);

        const QUuid other = QUuid::createUuid();
        s.host.profileList.append(
            StoreProfile{other, QStringLiteral("Other"), SyncProviderKind::local, {}, std::nullopt});
        s.host.switchProfile(other);
        s.model->reloadProvider(false);
        s.host.holdSafetyCopies = false;
        QTest::qWait(300);
        const auto shownInOther = s.model->status().lastError;
        s.host.switchProfile(first);
        s.model->reloadProvider(false);
        QTest::qWait(300);
        QTRY_VERIFY_WITH_TIMEOUT(
            !s.model->ownServerConnection()
                || (!s.model->ownServerConnection()->isConnecting() && !s.model->provider().isSyncing()),
            ServerSyncScene::patientWaitMs);

        const bool stored = s.model->provider().kind() == SyncProviderKind::tevraServer
                            && config.baseURL() == std::optional(kept.baseURL());
        const auto shownInFirst = s.model->status().lastError;
        const auto coordinator = s.model->coordinatorError();
        QVERIFY2(
            stored || shownInOther || shownInFirst || coordinator,
            qPrintable(QStringLiteral("provider %1, connected to %2, nothing shown")
                           .arg(rawValue(s.model->provider().kind()), config.baseURL().value_or(QUrl()).toString())));
        QCOMPARE(SyncConfig{other}.baseURL(), std::nullopt);
    }

    // As above, in the application's order: a switch stops the provider and opens the other profile,
    // and installs that profile's provider only once its tokens are read. The Keep's turn comes while
    // they are read. The Keep is stored in the first profile or the user is told of it, in either
    // profile's sync status: never dropped without a word.
    void anAnswerWhoseTurnComesWhileASwitchReadsTokensIsNeverDroppedSilently()
    {
        PairingScene s;
        const QUuid first = s.host.profileID;
        FakeSyncServer kept;
        kept.orgName = QStringLiteral("Kept Org");
        s.answerFreshThenKeep(kept);
        const QPointer<SyncProvider> answeredOn(&s.model->provider());

        const QUuid other = QUuid::createUuid();
        s.host.profileList.append(
            StoreProfile{other, QStringLiteral("Other"), SyncProviderKind::local, {}, std::nullopt});
        s.model->provider().stop();
        s.host.switchProfile(other);
        s.host.holdSafetyCopies = false;
        QTRY_VERIFY_WITH_TIMEOUT(!answeredOn || !dynamic_cast<OwnServerConnection &>(*answeredOn).isConnecting(),
                                 ServerSyncScene::patientWaitMs);
        s.model->reloadProvider(false);
        QStringList shown{s.model->status().lastError.value_or(QString()),
                          s.model->coordinatorError().value_or(QString())};
        s.host.switchProfile(first);
        s.model->reloadProvider(false);
        shown << s.model->status().lastError.value_or(QString()) << s.model->coordinatorError().value_or(QString());

        const bool stored = SyncConfig{first}.baseURL() == std::optional(kept.baseURL());
        QVERIFY2(stored || shown.join(u' ').contains(kept.orgName),
                 qPrintable(QStringLiteral("connected to %1; shown: [%2]")
                                .arg(SyncConfig{first}.baseURL().value_or(QUrl()).toString(),
                                     shown.join(QStringLiteral(" | ")))));
        // Told in the first profile only, the Start fresh the switch cut short with it.
        const QString told = localizedText(
            QStringLiteral("sync.notice.joined"),
            {localizedText(QStringLiteral("sync.notice.answer_dropped"), {s.server.orgName}),
             localizedText(QStringLiteral("sync.notice.answer_dropped"), {kept.orgName})});
        QCOMPARE(shown, (QStringList{QString(), QString(), told, QString()}));
    }

    // As above, told exactly: switched away, the provider that held both answers is replaced, so
    // neither is stored, also when the user is back before the Keep's turn (a switch away and back
    // replaces no data). Back in the first profile, its sync status names both servers (one without
    // an organisation name by its address), once; the other profile says nothing of them.
    void answersCutShortByASwitchAreToldInTheirProfileOnce_data()
    {
        QTest::addColumn<bool>("backBeforeTheTurn");
        QTest::newRow("back after the turn") << false;
        QTest::newRow("back before the turn") << true;
    }
    void answersCutShortByASwitchAreToldInTheirProfileOnce()
    {
        QFETCH(bool, backBeforeTheTurn);
        PairingScene s;
        const QUuid first = s.host.profileID;
        s.server.orgName = QString();
        FakeSyncServer kept;
        kept.orgName = QStringLiteral("Kept Org");
        s.answerFreshThenKeep(kept);
        const QPointer<SyncProvider> answeredOn(&s.model->provider());

        const QUuid other = QUuid::createUuid();
        s.host.profileList.append(
            StoreProfile{other, QStringLiteral("Other"), SyncProviderKind::local, {}, std::nullopt});
        s.host.switchProfile(other);
        s.model->reloadProvider(false);
        const auto shownInOther = s.model->status().lastError;
        if (backBeforeTheTurn) {
            s.host.switchProfile(first);
            s.model->reloadProvider(false);
        }
        s.host.holdSafetyCopies = false;
        QTRY_VERIFY_WITH_TIMEOUT(!answeredOn || !dynamic_cast<OwnServerConnection &>(*answeredOn).isConnecting(),
                                 ServerSyncScene::patientWaitMs);
        if (!backBeforeTheTurn) {
            QCOMPARE(s.model->status().lastError, std::nullopt);
            s.host.switchProfile(first);
            s.model->reloadProvider(false);
        }

        QCOMPARE(shownInOther, std::nullopt);
        QCOMPARE(SyncConfig{first}.baseURL(), std::nullopt);
        QCOMPARE(SyncConfig{other}.baseURL(), std::nullopt);
        QCOMPARE(s.host.resets, 0);
        QCOMPARE(s.model->provider().kind(), SyncProviderKind::local);
        const QString told = localizedText(
            QStringLiteral("sync.notice.joined"),
            {localizedText(QStringLiteral("sync.notice.answer_dropped"), {s.server.baseURL().host()}),
             localizedText(QStringLiteral("sync.notice.answer_dropped"), {kept.orgName})});
        QCOMPARE(s.model->status().lastError, std::optional(told));
        QVERIFY(s.model->status().lastErrorIsNotice);
        QVERIFY(kept.requestsTo(QStringLiteral("v1/sync/changes")).isEmpty());

        s.host.switchProfile(other);
        s.model->reloadProvider(false);
        s.host.switchProfile(first);
        s.model->reloadProvider(false);
        QCOMPARE(s.model->status().lastError, std::nullopt);
    }

    // The user answers Start fresh for one server, then Keep for another while the safety copy is
    // written, and quits before the Keep's turn comes. What the next launch finds is what was on disk
    // at the quit. The Keep is carried out there, asked again, or the user is told it was not stored:
    // never dropped without a word. Told once: the launch after says nothing more.
    void aKeepAnswerWaitingAtAQuitIsNeverDroppedSilently()
    {
        ServerSyncScene a;
        a.entry(QStringLiteral("Worked before"));
        a.save();
        a.sync(true, true);
        QCOMPARE(a.provider->lastError(), std::nullopt);
        FakeSyncServer fresh;
        FakeSyncServer kept;
        kept.orgName = QStringLiteral("Kept Org");
        const SyncConfig config{a.host.profileID};
        a.host.holdSafetyCopies = true;
        awaitTask(a.provider->connect(fresh.baseURL(), fresh.token));
        a.provider->completeConnect(true);
        QTRY_COMPARE_WITH_TIMEOUT(a.host.safetyCopies.size(), 1, ServerSyncScene::patientWaitMs);
        awaitTask(a.provider->connect(kept.baseURL(), kept.token));
        a.provider->completeConnect(false);

        // The quit: the settings and the token as they are now are what the next launch reads.
        QMap<QString, QVariant> atQuit;
        for (const QString &key : a.defaults.standard.keys())
            atQuit.insert(key, a.defaults.standard.value(key));
        const std::optional<QString> tokenAtQuit = config.token();
        a.host.holdSafetyCopies = false;
        QTRY_VERIFY_WITH_TIMEOUT(!a.provider->isConnecting() && !a.provider->isSyncing(),
                                 ServerSyncScene::patientWaitMs);
        a.defaults.standard.clear();
        for (auto value = atQuit.cbegin(); value != atQuit.cend(); ++value)
            a.defaults.standard.setValue(value.key(), value.value());
        QCOMPARE(awaitTask(config.setToken(tokenAtQuit)), 0);
        fresh.pairProfile(a.host.profileID);

        const auto launch = [&a] {
            a.makeProvider();
            awaitTask(a.provider->performSync(true, false));
            QTRY_VERIFY_WITH_TIMEOUT(!a.provider->isConnecting() && !a.provider->isSyncing(),
                                     ServerSyncScene::patientWaitMs);
        };
        launch();
        const bool carriedOut = config.baseURL() == std::optional(kept.baseURL());
        const bool askedAgain = a.provider->pendingConnect().has_value();
        const auto error = a.provider->lastError();
        const bool told = error && error->contains(kept.orgName);
        QVERIFY2(carriedOut || askedAgain || told,
                 qPrintable(QStringLiteral("connected to %1, error: %2")
                                .arg(config.baseURL().value_or(QUrl()).toString(), error.value_or(QString()))));
        if (!carriedOut) {
            launch();
            QCOMPARE(a.provider->lastError(), std::nullopt);
        }
    }

    // The user answers Start fresh, or disconnects, while the data is saved during every safety copy
    // (a timer or an import that keeps changing it). Each copy misses a save: rather than writing
    // copies without end, the command gives up after a few, wipes nothing, stays connected and says
    // why.
    void aStoreSavedDuringEverySafetyCopyIsNeverWiped_data()
    {
        QTest::addColumn<bool>("disconnect");
        QTest::newRow("Start fresh") << false;
        QTest::newRow("disconnect") << true;
    }
    void aStoreSavedDuringEverySafetyCopyIsNeverWiped()
    {
        QFETCH(bool, disconnect);
        ServerSyncScene a;
        a.entry(QStringLiteral("Worked before"));
        a.save();
        a.sync(true, true);
        QCOMPARE(a.provider->lastError(), std::nullopt);
        const SyncConfig config{a.host.profileID};
        const SyncConfig::Connection before = config.connection();
        FakeSyncServer fresh;
        int added = 0;
        a.host.safetyCopyDelay = 1ms;
        a.host.duringSafetyCopy = [&a, &added] {
            a.context().insert(StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2026-03-10"), 600,
                                                         QStringLiteral("Added %1").arg(++added)));
            a.context().save();
        };
        if (disconnect) {
            a.provider->disconnect();
        } else {
            awaitTask(a.provider->connect(fresh.baseURL(), fresh.token));
            a.provider->completeConnect(true);
        }
        QTRY_VERIFY_WITH_TIMEOUT(a.provider->lastError().has_value() && !a.provider->isConnecting(),
                                 ServerSyncScene::patientWaitMs);
        const int copies = int(a.host.safetyCopies.size());
        a.host.duringSafetyCopy = nullptr;

        QVERIFY2(copies > 1 && copies <= 5, qPrintable(QStringLiteral("%1 copies").arg(copies)));
        // Each copy after the first takes the place of the one before: one is left.
        QCOMPARE(a.host.replacedCopies, copies - 1);
        QCOMPARE(a.host.resets, 0);
        QCOMPARE(a.context().fetchCount<StoredEntry>(), 1 + added);
        QVERIFY(a.provider->lastError()->contains(localizedText(QStringLiteral("sync.error.store_kept_changing"))));
        QVERIFY(a.provider->isPaired());
        QCOMPARE(config.connection().keys, before.keys);
        QCOMPARE(config.token(), std::optional(a.server.token));
        QVERIFY(fresh.requestsTo(QStringLiteral("v1/sync/changes")).isEmpty());
    }

    // A device back after a long time away reads the server's feed page by page, saving each; the
    // user disconnects meanwhile. Those saves are the pass the disconnect ends, not the user's: the
    // disconnect stands once a copy holds the data, and is never refused as if the user kept changing it.
    void aDisconnectWhileALongFeedIsReadStands()
    {
        ServerSyncScene a;
        a.entry(QStringLiteral("Worked before"));
        a.save();
        a.sync(true, true);
        QCOMPARE(a.provider->lastError(), std::nullopt);
        a.host.safetyCopyDelay = 200ms;
        auto reading = startReadingALongFeed(a, 40);
        QTRY_VERIFY_WITH_TIMEOUT(a.context().fetchCount<StoredEntry>() >= 3, ServerSyncScene::patientWaitMs);

        a.provider->disconnect();
        QTRY_VERIFY_WITH_TIMEOUT(!a.provider->isPaired() || a.provider->lastError().has_value(),
                                 ServerSyncScene::patientWaitMs);
        awaitTask(std::move(reading));

        QVERIFY2(!a.provider->isPaired(), qPrintable(QStringLiteral("still connected after %1 copies: %2")
                                                         .arg(a.host.safetyCopies.size())
                                                         .arg(a.provider->lastError().value_or(QString()))));
        QCOMPARE(a.host.resets, 1);
    }

    // As above, but the user adds an entry while every copy is written: the disconnect is refused
    // for that and says why, and the pass reads on to the feed's end.
    void aDisconnectRefusedWhileALongFeedIsReadLeavesThePassReading()
    {
        ServerSyncScene a;
        a.entry(QStringLiteral("Worked before"));
        a.save();
        a.sync(true, true);
        const int away = 12;
        a.host.safetyCopyDelay = 100ms;
        int added = 0;
        a.host.duringSafetyCopy = [&a, &added] {
            a.context().insert(StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2026-03-10"), 600,
                                                         QStringLiteral("Added %1").arg(++added)));
            a.context().save();
        };
        auto reading = startReadingALongFeed(a, away);
        QTRY_VERIFY_WITH_TIMEOUT(a.context().fetchCount<StoredEntry>() >= 3, ServerSyncScene::patientWaitMs);

        a.provider->disconnect();
        QTRY_VERIFY_WITH_TIMEOUT(a.provider->lastError().has_value(), ServerSyncScene::patientWaitMs);
        awaitTask(std::move(reading));
        a.host.duringSafetyCopy = nullptr;

        QVERIFY(a.provider->isPaired());
        QCOMPARE(a.host.resets, 0);
        QVERIFY(a.provider->lastError()->contains(localizedText(QStringLiteral("sync.error.store_kept_changing"))));
        QVERIFY(!a.provider->isSyncing());
        QCOMPARE(a.provider->status(), localizedText(QStringLiteral("sync.status.connected_to"), {a.server.orgName}));
        a.server.delayNext(QStringLiteral("v1/sync/changes"), 0, 0);
        a.sync(true, false);
        QCOMPARE(a.provider->lastError(), std::nullopt);
        QCOMPARE(a.context().fetchCount<StoredEntry>(), 1 + away + added);
    }

    // An answer that waits for another to be stored belongs to the profile it was given in: after a
    // switch meanwhile neither connection lands in the profile now active, the first profile keeps
    // the connection it had, and both answers are left for that profile to tell.
    void anAnswerWaitingWhileTheProfileChangesStoresNothing()
    {
        ServerSyncScene a;
        a.entry(QStringLiteral("Worked before"));
        a.save();
        a.sync(true, true);
        const SyncConfig first{a.host.profileID};
        const SyncConfig::Connection before = first.connection();
        FakeSyncServer fresh;
        fresh.orgName = QStringLiteral("Fresh Org");
        FakeSyncServer kept;
        kept.orgName = QStringLiteral("Kept Org");
        a.host.holdSafetyCopies = true;
        awaitTask(a.provider->connect(fresh.baseURL(), fresh.token));
        a.provider->completeConnect(true);
        QTRY_COMPARE_WITH_TIMEOUT(a.host.safetyCopies.size(), 1, ServerSyncScene::patientWaitMs);
        awaitTask(a.provider->connect(kept.baseURL(), kept.token));
        a.provider->completeConnect(false);

        const QUuid other = QUuid::createUuid();
        a.host.switchProfile(other);
        a.host.holdSafetyCopies = false;
        QTRY_VERIFY_WITH_TIMEOUT(!a.provider->isConnecting(), ServerSyncScene::patientWaitMs);

        const SyncConfig now{other};
        QCOMPARE(now.baseURL(), std::nullopt);
        QCOMPARE(now.token(), std::nullopt);
        QCOMPARE(now.storePreparation(), std::nullopt);
        QCOMPARE(first.connection().keys, before.keys);
        QCOMPARE(first.token(), std::optional(a.server.token));
        QCOMPARE(a.host.resets, 0);
        // Both are told in the first profile when it is next active, not in the one active now.
        QCOMPARE(first.answersDropped(), (QStringList{fresh.orgName, kept.orgName}));
        QCOMPARE(now.answersDropped(), QStringList());
        QCOMPARE(a.provider->lastError(), std::nullopt);
        QVERIFY(kept.requestsTo(QStringLiteral("v1/sync/changes")).isEmpty());
    }

    // A Start fresh cut short by a quit is finished at the next launch; while its safety copy is
    // written the user disconnects in Settings and confirms. The disconnect stands, as it does while
    // the answer itself is stored: not connected, and no message that storing the connection failed.
    void aDisconnectWhileAnUnfinishedStartFreshIsFinishedSaysNothingFailed()
    {
        ServerSyncScene a;
        a.entry(QStringLiteral("Worked before"));
        a.save();
        a.sync(true, true);
        QCOMPARE(a.provider->lastError(), std::nullopt);
        FakeSyncServer fresh;
        const SyncConfig config{a.host.profileID};
        // What storing the Start fresh answer wrote before the quit.
        config.setStorePreparation(SyncConfig::StorePreparation::startFresh);
        fresh.pairProfile(a.host.profileID);
        config.setCursor(std::nullopt);
        a.makeProvider();
        a.host.safetyCopyDelay = 1s;
        auto finishing = a.provider->performSync(true, false);
        QTRY_COMPARE_WITH_TIMEOUT(a.host.safetyCopies.size(), 1, ServerSyncScene::patientWaitMs);

        a.host.safetyCopyDelay = 0ms;
        a.provider->disconnect();
        QCOMPARE(a.host.safetyCopies.size(), 2);
        awaitTask(std::move(finishing));
        QTRY_VERIFY_WITH_TIMEOUT(!a.provider->isConnecting() && !a.provider->isSyncing(),
                                 ServerSyncScene::patientWaitMs);

        QVERIFY(!a.provider->isPaired());
        QCOMPARE(config.baseURL(), std::nullopt);
        QCOMPARE(config.storePreparation(), std::nullopt);
        QCOMPARE(a.provider->lastError(), std::nullopt);
        QCOMPARE(a.provider->status(), localizedText(QStringLiteral("sync.status.not_connected")));
        QVERIFY(fresh.requestsTo(QStringLiteral("v1/sync/changes")).isEmpty());
    }

    // The user answers Start fresh for another server, or disconnects; while the safety copy of a
    // large store is written they add an entry, which is saved at once. The copy was taken before
    // that entry: a wipe after it would remove the entry with no copy holding it. The entry stays, or
    // another copy holds it before anything is wiped.
    void anEntrySavedWhileTheSafetyCopyIsWrittenIsNeverWipedWithoutACopy_data()
    {
        QTest::addColumn<bool>("disconnect");
        QTest::newRow("Start fresh") << false;
        QTest::newRow("disconnect") << true;
    }
    void anEntrySavedWhileTheSafetyCopyIsWrittenIsNeverWipedWithoutACopy()
    {
        QFETCH(bool, disconnect);
        ServerSyncScene a;
        a.entry(QStringLiteral("Worked before"));
        a.save();
        a.sync(true, true);
        QCOMPARE(a.provider->lastError(), std::nullopt);
        FakeSyncServer fresh;
        a.host.holdSafetyCopies = true;
        if (disconnect) {
            a.provider->disconnect();
        } else {
            awaitTask(a.provider->connect(fresh.baseURL(), fresh.token));
            QVERIFY(a.provider->pendingConnect());
            a.provider->completeConnect(true);
        }
        QTRY_COMPARE_WITH_TIMEOUT(a.host.safetyCopies.size(), 1, ServerSyncScene::patientWaitMs);

        const auto added = a.entry(QStringLiteral("Typed while the copy was written"));
        a.save();
        a.host.holdSafetyCopies = false;
        QTRY_VERIFY_WITH_TIMEOUT(!a.provider->isConnecting() && a.host.safetyCopies.size() + a.host.resets > 1,
                                 ServerSyncScene::patientWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!a.provider->isSyncing(), ServerSyncScene::patientWaitMs);

        const bool kept = !a.context().fetch<StoredEntry>(FetchDescriptor(field("id") == added->id())).empty();
        QVERIFY2(kept || a.host.safetyCopies.size() > 1,
                 qPrintable(QStringLiteral("the entry saved after the safety copy was wiped (%1 copy, %2 wipe)")
                                .arg(a.host.safetyCopies.size())
                                .arg(a.host.resets)));
    }

    // Connected to one server, the user answers Start fresh for another; while its safety copy is
    // written they switch to another profile and back, alone or with a Keep answer for a third server
    // waiting its turn. A switch replaces neither the data nor the connection of the first profile:
    // it stays connected, with its data, and is told the answer was not stored.
    void aProfileSwitchedAwayAndBackWhileAStartFreshWritesItsCopyStaysConnected_data()
    {
        QTest::addColumn<bool>("answerWaiting");
        QTest::newRow("alone") << false;
        QTest::newRow("an answer waiting") << true;
    }
    void aProfileSwitchedAwayAndBackWhileAStartFreshWritesItsCopyStaysConnected()
    {
        QFETCH(bool, answerWaiting);
        ServerSyncScene a;
        a.entry(QStringLiteral("Worked before"));
        a.save();
        a.sync(true, true);
        QCOMPARE(a.provider->lastError(), std::nullopt);
        const QUuid first = a.host.profileID;
        const SyncConfig config{first};
        const SyncConfig::Connection before = config.connection();
        FakeSyncServer fresh;
        FakeSyncServer kept;
        kept.orgName = QStringLiteral("Kept Org");
        a.host.holdSafetyCopies = true;
        awaitTask(a.provider->connect(fresh.baseURL(), fresh.token));
        a.provider->completeConnect(true);
        QTRY_COMPARE_WITH_TIMEOUT(a.host.safetyCopies.size(), 1, ServerSyncScene::patientWaitMs);
        if (answerWaiting) {
            awaitTask(a.provider->connect(kept.baseURL(), kept.token));
            a.provider->completeConnect(false);
        }

        // Away and back: each switch opens the profile's store anew, the first one's as it was.
        a.host.profileID = QUuid::createUuid();
        ++a.host.epoch;
        a.host.profileID = first;
        ++a.host.epoch;
        a.host.holdSafetyCopies = false;
        QTRY_VERIFY_WITH_TIMEOUT(!a.provider->isConnecting(), ServerSyncScene::patientWaitMs);

        QCOMPARE(a.host.resets, 0);
        QCOMPARE(a.context().fetchCount<StoredEntry>(), 1);
        QVERIFY2(config.baseURL().has_value() && config.token().has_value(),
                 "the first profile's connection was forgotten, its data untouched");
        if (!answerWaiting) {
            QCOMPARE(config.connection().keys, before.keys);
            QCOMPARE(config.token(), std::optional(a.server.token));
        }
        QVERIFY(a.provider->lastError().has_value() || config.baseURL() == std::optional(kept.baseURL()));
        QVERIFY(fresh.requestsTo(QStringLiteral("v1/sync/changes")).isEmpty());
    }

    // Connected to one server, the user opens another's link and answers Start fresh; while its safety
    // copy is written, they disconnect in Settings and confirm, or erase the profile's data, with or
    // without a Keep answer for a third server waiting its turn. The profile stays disconnected: the
    // connection before does not come back over the store they emptied, with a cursor that would never
    // bring its data back, nor does the waiting answer connect it again; and no message says nothing
    // was removed.
    void aDisconnectConfirmedWhileAStartFreshWritesItsCopyStaysDisconnected_data()
    {
        QTest::addColumn<bool>("erase");
        QTest::addColumn<bool>("answerWaiting");
        QTest::newRow("disconnect") << false << false;
        QTest::newRow("disconnect, an answer waiting") << false << true;
        QTest::newRow("erase") << true << false;
        QTest::newRow("erase, an answer waiting") << true << true;
    }

    void aDisconnectConfirmedWhileAStartFreshWritesItsCopyStaysDisconnected()
    {
        QFETCH(bool, erase);
        QFETCH(bool, answerWaiting);
        ServerSyncScene a;
        a.entry(QStringLiteral("Worked before"));
        a.save();
        a.sync(true, true);
        QCOMPARE(a.provider->lastError(), std::nullopt);
        FakeSyncServer other;
        other.orgName = QStringLiteral("Other Org");
        FakeSyncServer third;
        third.orgName = QStringLiteral("Third Org");
        awaitTask(a.provider->connect(other.baseURL(), other.token));
        QVERIFY(a.provider->pendingConnect());
        a.host.safetyCopyDelay = 1s;
        a.provider->completeConnect(true);
        QTRY_COMPARE_WITH_TIMEOUT(a.host.safetyCopies.size(), 1, ServerSyncScene::patientWaitMs);
        QVERIFY(a.provider->isPaired());
        if (answerWaiting) {
            awaitTask(a.provider->connect(third.baseURL(), third.token));
            QVERIFY(a.provider->pendingConnect());
            a.provider->completeConnect(false);
        }

        const SyncConfig config{a.host.profileID};
        a.host.safetyCopyDelay = 0ms;
        if (erase) {
            // What erasing the profile's data does to the provider, the store and the connection.
            a.provider->stop();
            a.host.openStore(StoreContainer::inMemoryPath());
            awaitTask(config.clearServerSyncKeys());
        } else {
            a.provider->disconnect();
            QCOMPARE(a.host.safetyCopies.size(), 2);
            QVERIFY(!a.provider->isPaired());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!a.provider->isConnecting(), ServerSyncScene::patientWaitMs);

        QVERIFY2(
            !a.provider->isPaired(),
            qPrintable(
                QStringLiteral("connected again to %1 afterwards").arg(config.baseURL().value_or(QUrl()).toString())));
        QCOMPARE(config.baseURL(), std::nullopt);
        QCOMPARE(config.cursor(), std::nullopt);
        QCOMPARE(config.token(), std::nullopt);
        QCOMPARE(config.storePreparation(), std::nullopt);
        QCOMPARE(a.provider->status(), localizedText(QStringLiteral("sync.status.not_connected")));
        QCOMPARE(a.provider->lastError(), std::nullopt);
        QVERIFY(other.requestsTo(QStringLiteral("v1/sync/changes")).isEmpty());
        QVERIFY(third.requestsTo(QStringLiteral("v1/sync/changes")).isEmpty());
    }

    // ---- With the application model ----

    void confirmingALinkStoresItAndPulls()
    {
        ModelScene s;
        const QUuid profile = s.f.model.activeProfileID();
        s.server.serverUpsert(QStringLiteral("entry"), ServerSyncScene::remoteEntry(QStringLiteral("remote")));
        QVERIFY(
            awaitTask(s.syncModel->pairTevraServer(QUrl(pairingLink(s.server.baseURL().toString(), s.server.token)))));
        QCOMPARE(s.profileKind(), SyncProviderKind::local);
        QVERIFY(s.keychain.items.isEmpty());

        const ConnectConfirmation confirmation(*s.syncModel);
        QVERIFY(confirmation.isPresented());
        confirmation.answer(ConnectConfirmation::Answer::connect);
        QVERIFY(!confirmation.isPresented());
        QTRY_COMPARE(s.syncModel->status().statusText,
                     localizedText(QStringLiteral("sync.status.connected_to"), {s.server.orgName}));
        QCOMPARE(s.profileKind(), SyncProviderKind::tevraServer);
        QCOMPARE(SyncConfig{profile}.token(), std::optional(s.server.token));
        QCOMPARE(SyncConfig{profile}.baseURL(), std::optional(s.server.baseURL()));
        QVERIFY(s.syncModel->status().connected);
        QCOMPARE(s.server.differences(s.f.context()), QStringList());
        QCOMPARE(s.f.context().fetchCount<StoredEntry>(), 1);
    }

    void cancellingBringsTheLocalProviderBack()
    {
        ModelScene s;
        const QUuid profile = s.f.model.activeProfileID();
        s.f.entry(AppClock::now(), 600);
        QVERIFY(s.f.model.save());
        awaitTask(s.syncModel->connectTevraServer(s.server.baseURL(), s.server.token));
        const auto pending = s.syncModel->pendingServerConnection();
        QVERIFY(pending && pending->storeHasData && !pending->fromLink);

        ConnectConfirmation(*s.syncModel).dismiss();
        s.verifyNothingStored(profile);
        QCOMPARE(s.f.context().fetchCount<StoredEntry>(), 1);
    }

    // A store that cannot be counted is never taken for empty: the user is asked before anything is replaced.
    void anUncountableStoreIsAsked()
    {
        ModelScene s;
        QVERIFY(
            QSqlQuery(s.f.model.store().container().database()).exec(QStringLiteral("DROP TABLE \"StoredDayOff\"")));
        awaitTask(s.syncModel->connectTevraServer(s.server.baseURL(), s.server.token));
        const auto pending = s.syncModel->pendingServerConnection();
        QVERIFY(pending.has_value());
        QVERIFY(pending->storeHasData);
        QVERIFY(s.keychain.items.isEmpty());
        QCOMPARE(s.profileKind(), SyncProviderKind::local);
    }

    // Whatever goes wrong while the token is verified, the profile stays local with nothing stored.
    void aFailedVerificationStoresNothing_data()
    {
        QTest::addColumn<FakeHttpServer::Reply>("reply");
        QTest::addColumn<bool>("switchProfile");
        const auto status = [](int code) { return FakeHttpServer::Reply::json(code, "{\"error\":\"no\"}"); };
        QTest::newRow("401") << status(401) << false;
        QTest::newRow("429") << status(429).withHeader("Retry-After", "30") << false;
        QTest::newRow("500") << status(500) << false;
        QTest::newRow("hang") << FakeHttpServer::Reply::hang() << false;
        QTest::newRow("malformed JSON") << FakeHttpServer::Reply::json(200, "{\"user\": [") << false;
        QTest::newRow("profile switch while it is out") << FakeHttpServer::Reply() << true;
    }
    void aFailedVerificationStoresNothing()
    {
        QFETCH(FakeHttpServer::Reply, reply);
        QFETCH(bool, switchProfile);
        ModelScene s(reply.behaviour == FakeHttpServer::Behaviour::hang ? ServerSyncScene::hangTimeout
                                                                        : ServerSyncScene::patientTimeout);
        const QUuid profile = s.f.model.activeProfileID();
        const StoreProfile other{QUuid::createUuid(), QStringLiteral("Other"), SyncProviderKind::local, AppClock::now(),
                                 std::nullopt};
        s.f.model.store().registry().profiles.append(other);
        s.f.model.copyRegistry();
        if (switchProfile)
            s.server.delayNext(mePath, 300);
        else
            s.server.scriptNext(mePath, reply);

        auto connecting = s.syncModel->connectTevraServer(s.server.baseURL(), s.server.token);
        if (switchProfile) {
            QTRY_COMPARE_WITH_TIMEOUT(s.server.requestsTo(mePath).size(), 1, ServerSyncScene::patientWaitMs);
            s.f.model.switchProfile(other.id);
            QTRY_COMPARE_WITH_TIMEOUT(s.f.model.activeProfileID(), other.id, ServerSyncScene::patientWaitMs);
        }
        awaitTask(std::move(connecting));
        s.verifyNothingStored(profile);
        s.verifyNothingStored(other.id);
        // Why stays in view; a reply dropped after a switch is no error of the profile now active.
        const auto error = s.syncModel->status().coordinatorError;
        if (switchProfile)
            QCOMPARE(error, std::nullopt);
        else
            QVERIFY2(error && error->startsWith(localizedText(QStringLiteral("sync.error.connect"), {QString()})),
                     qPrintable(error.value_or(QStringLiteral("none"))));
    }

    void aRefusedKeychainStoresNothing()
    {
        ModelScene s;
        const QUuid profile = s.f.model.activeProfileID();
        s.keychain.refusesAdditionWith = -25308;
        awaitTask(s.syncModel->connectTevraServer(s.server.baseURL(), s.server.token));
        s.verifyNothingStored(profile);
        QCOMPARE(s.syncModel->coordinatorError(),
                 std::optional(localizedText(QStringLiteral("sync.error.save_connection"),
                                             {localizedText(QStringLiteral("sync.error.keychain"), {"-25308"})})));
        QCOMPARE(s.server.requestsTo(QStringLiteral("v1/sync/changes")).size(), 0);
    }

    // Disconnect, then the pairing link again: the same provider stores the connection, its first
    // sync brings the server's data down, the interval timer runs and Sync Now reaches the server.
    // A pass of the connection before that still waits on a slow server holds none of it back.
    void aProfileConnectsAndSyncsAgain_data()
    {
        QTest::addColumn<bool>("passOut");
        QTest::addColumn<bool>("disconnects");
        QTest::addColumn<ConnectConfirmation::Answer>("answer");
        QTest::newRow("disconnected") << false << true << ConnectConfirmation::Answer::connect;
        QTest::newRow("disconnected while a pass waits on the feed")
            << true << true << ConnectConfirmation::Answer::connect;
        QTest::newRow("the local data kept over the connection while a pass waits on the feed")
            << true << false << ConnectConfirmation::Answer::keep;
    }
    void aProfileConnectsAndSyncsAgain()
    {
        QFETCH(bool, passOut);
        QFETCH(bool, disconnects);
        QFETCH(ConnectConfirmation::Answer, answer);
        const QString feedPath = QStringLiteral("v1/sync/changes");
        ModelScene s;
        s.server.serverUpsert(QStringLiteral("entry"), ServerSyncScene::remoteEntry(QStringLiteral("remote")));
        QVERIFY(s.pairAndConfirm());
        auto *provider = dynamic_cast<TevraServerSyncProvider *>(&s.syncModel->provider());
        QVERIFY(provider);
        QCOMPARE(s.f.context().fetchCount<StoredEntry>(), 1);

        std::optional<QCoro::Task<>> abandoned;
        if (passOut) {
            s.server.holdNext(feedPath);
            const qsizetype feedRequests = s.server.requestsTo(feedPath).size();
            abandoned = provider->performSync(true, false);
            QTRY_VERIFY_WITH_TIMEOUT(s.server.requestsTo(feedPath).size() > feedRequests,
                                     ServerSyncScene::patientWaitMs);
        }
        if (disconnects) {
            provider->disconnect();
            QTRY_COMPARE_WITH_TIMEOUT(s.syncModel->status().statusText,
                                      localizedText(QStringLiteral("sync.status.not_connected")),
                                      ServerSyncScene::patientWaitMs);
            QVERIFY(!s.syncModel->status().syncing);
            QCOMPARE(s.f.context().fetchCount<StoredEntry>(), 0);
            QVERIFY(!provider->intervalTimerPeriod());
        }

        const qsizetype pushes = s.server.requestsTo(QStringLiteral("v1/sync/push")).size();
        QVERIFY2(s.pairAndConfirm(answer), qPrintable(s.syncModel->status().statusText));
        if (abandoned)
            QVERIFY(!abandoned->isReady()); // connected and synced while it still waited
        // Kept data goes up with the first sync.
        if (answer == ConnectConfirmation::Answer::keep)
            QVERIFY(s.server.requestsTo(QStringLiteral("v1/sync/push")).size() > pushes);
        QCOMPARE(&s.syncModel->provider(), provider);
        QVERIFY(s.syncModel->status().connected);
        QCOMPARE(s.f.context().fetchCount<StoredEntry>(), 1);
        QVERIFY(provider->intervalTimerPeriod().has_value());
        const qsizetype feedRequests = s.server.requestsTo(feedPath).size();
        s.syncModel->syncNow();
        QTRY_VERIFY_WITH_TIMEOUT(s.server.requestsTo(feedPath).size() > feedRequests, ServerSyncScene::patientWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!s.syncModel->status().syncing, ServerSyncScene::patientWaitMs);
        QCOMPARE(s.syncModel->status().statusText, s.connectedStatus());
        QCOMPARE(s.server.differences(s.f.context()), QStringList());
        if (abandoned) {
            // It ends without a trace: nothing of its page lands and the new connection's state stays.
            const auto cursor = SyncConfig{s.f.model.activeProfileID()}.cursor();
            s.server.releaseHeld();
            awaitTask(std::move(*abandoned));
            QVERIFY(!s.syncModel->status().syncing);
            QCOMPARE(s.syncModel->status().statusText, s.connectedStatus());
            QCOMPARE(s.f.context().fetchCount<StoredEntry>(), 1);
            QCOMPARE(SyncConfig{s.f.model.activeProfileID()}.cursor(), cursor);
        }
    }

    // An error line belongs to the attempt that made it: the next connection or successful sync
    // takes it away.
    void aStaleErrorGoesWithTheNextSuccess_data()
    {
        QTest::addColumn<bool>("connectedBefore");
        QTest::newRow("a sync after a bad link") << true;
        QTest::newRow("a connection confirmed after a bad link") << false;
    }
    void aStaleErrorGoesWithTheNextSuccess()
    {
        QFETCH(bool, connectedBefore);
        ModelScene s;
        const OwnServerSyncScreen screen(s.f.model, *s.syncModel);
        const QString invalid = localizedText(QStringLiteral("sync.tevra_server.error.invalid_pairing_link"));
        if (connectedBefore)
            QVERIFY(s.pairAndConfirm());
        else
            QVERIFY(awaitTask(
                s.syncModel->pairTevraServer(QUrl(pairingLink(s.server.baseURL().toString(), s.server.token)))));
        QVERIFY(!awaitTask(s.syncModel->pairTevraServer(QUrl(QStringLiteral("tickwell://link?token=x")))));
        QCOMPARE(screen.statusRows().error, std::optional(invalid));

        if (connectedBefore)
            s.syncModel->syncNow();
        else
            ConnectConfirmation(*s.syncModel).answer(ConnectConfirmation::Answer::connect);
        QTRY_VERIFY_WITH_TIMEOUT(s.syncModel->status().connected && !s.syncModel->status().syncing,
                                 ServerSyncScene::patientWaitMs);
        QCOMPARE(s.syncModel->status().statusText, s.connectedStatus());
        QCOMPARE(s.syncModel->coordinatorError(), std::nullopt);
        QCOMPARE(screen.statusRows().error, std::nullopt);
    }
};

TICKWELL_TEST(ServerPairingTest)
#include "ServerPairingTest.moc"
