#include "AppLaunch.h"
#include "AwaitTask.h"
#include "EphemeralDefaults.h"
#include "FakeSyncProvider.h"
#include "FixedClock.h"
#include "LogCapture.h"
#include "RecordingServices.h"
#include "StoreFileDamage.h"
#include "TemporaryHome.h"
#include "TestRegistry.h"
#include "app/AppComposition.h"
#include "core/BackupServing.h"
#include "backup/BackupIO.h"
#include "backup/Gzip.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "model/StoreCoordinator.h"
#include "model/StoredClient.h"
#include "model/StoredProject.h"
#include "net/NetworkError.h"
#include "net/NetworkSession.h"
#include "platform/LocalizedText.h"
#include "platform/SettableColorSchemeSource.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"
#include "prefs/Preferences.h"
#include "sync/SyncProvider.h"
#include "sync/harvest/HarvestAPI.h"
#include "text/UuidText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThreadPool>

namespace {

// The time given to the scene's clock and the date of the registry's profiles; the written backup
// is dated one day earlier.
const QDateTime noon = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

// Hands out the recording services step by step, writing each step to the shared log.
class RecordingFactory final : public AppServiceFactory
{
public:
    // Both arguments are kept by reference and handed on as plain pointers, so they must outlive
    // the composition.
    RecordingFactory(RecordingServices &recorded, FakeSyncProviderOwner &sync) : m_recorded(recorded), m_sync(sync) {}

    void makeInitialServices(AppModel &, AppModelServices &services) override
    {
        step(QStringLiteral("initial"));
        services.pulse = &m_recorded;
        services.hotKey = &m_recorded.hotKey;
        services.quickPanel = &m_recorded.panel;
        services.environment = &m_recorded.environment;
    }
    void makeClock(AppModel &, AppModelServices &services) override
    {
        step(QStringLiteral("clock"));
        services.clock = &m_recorded;
    }
    void makeIdleMonitor(AppModel &, AppModelServices &services) override
    {
        step(QStringLiteral("idle"));
        services.idleMonitor = &m_recorded;
        services.idleDetection = &m_recorded.idle;
    }
    void makeActivationPolicy(AppModel &, AppModelServices &services, bool menuBarOnly, bool inert) override
    {
        step(QStringLiteral("activationPolicy"));
        // The two arguments are stored as they come, so that a test can read how the launch asked
        // for the policy.
        m_recorded.activationPolicy.flag = menuBarOnly;
        m_recorded.activationPolicy.inert = inert;
        services.activationPolicy = &m_recorded.activationPolicy;
    }
    void makeWorkFromHome(AppModel &, AppModelServices &services) override
    {
        step(QStringLiteral("workFromHome"));
        services.workFromHomeApplying = &m_recorded.workFromHome;
    }
    // Only the step is noted; the services are left as they are.
    void makeNudges(AppModel &, AppModelServices &) override { step(QStringLiteral("nudges")); }
    void makeInactivityReminders(AppModel &, AppModelServices &services) override
    {
        step(QStringLiteral("reminders"));
        services.inactivityReminder = &m_recorded;
        services.reminderStarting = &m_recorded.reminders;
    }
    // The result points at the scene's own object, not a new one. The provider factories and the
    // token check are not used here; a test reaches the factories through the composition instead.
    SyncProviderOwner *makeSyncModel(AppModel &, const SyncProviderFactories &, const HarvestTokenCheck &) override
    {
        step(QStringLiteral("sync"));
        return &m_sync;
    }
    void makeConnectivity(AppModel &, AppModelServices &services) override
    {
        step(QStringLiteral("connectivity"));
        services.connectivity = &m_recorded.connectivity;
    }
    void makeBackupService(AppModel &model, AppModelServices &services) override
    {
        step(QStringLiteral("backups"));
        // The one step that hands on to the base class, so the backup service is the application's
        // own. The emptied-store test asks it for the newest backup.
        AppServiceFactory::makeBackupService(model, services);
    }
    void makeWindowManager(AppModel &, AppModelServices &services) override
    {
        step(QStringLiteral("windows"));
        services.windows = &m_recorded.windows;
    }

private:
    // The prefix tells the factory's steps from the calls the recorded services write to the same
    // log.
    void step(const QString &name) { m_recorded.log << QStringLiteral("make.") + name; }

    RecordingServices &m_recorded;
    FakeSyncProviderOwner &m_sync;
};

// A temporary home, empty settings with a stored hot key and idle detection on, and recording
// services; `start` builds the composition.
struct Scene {
    // Written on construction so that the settings are there when start runs. The stored hot key
    // is what leads to the one registration expected of a launch that reaches outside.
    Scene()
    {
        defaults.app.setValue(QStringLiteral("idleDetectionEnabled"), true);
        defaults.app.setValue(QStringLiteral("quickEntryHotKey"),
                              QByteArray(R"({"keyCode":28,"modifiers":4352,"display":"Ctrl+Alt+T"})"));
    }

    AppComposition &start(Launch launch, std::unique_ptr<StoreCoordinator> store = nullptr)
    {
        // Waits until the launch has finished, so the model and the log can be read straight after
        // the call. A test that wants a certain data directory passes its own coordinator; the
        // others hand over null.
        composition = awaitTask(AppComposition::start(AppComposition::Options{
            launchOf(launch), std::move(store), std::make_unique<RecordingFactory>(recorded, sync), &desktop}));
        return *composition;
    }
    AppModel &model() { return composition->model(); }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // composition goes while the recorded services, the sync owner and the colour scheme source it
    // points to still exist.
    FixedClock clock{noon};
    TemporaryHome home;
    EphemeralDefaults defaults;
    RecordingServices recorded;
    FakeSyncProviderOwner sync;
    SettableColorSchemeSource desktop{ColorSchemeSource::Scheme::light};
    // Some tests reset this early, to call a callback after the model is gone or to compare a
    // store file once the application has let go of it.
    std::unique_ptr<AppComposition> composition;
};

// A store file holding none of the profile's data, as a failing disk, an interrupted copy or a sync
// tool leaves it: "zero bytes", "no tables" (an empty database) or "tables dropped" (the profile's
// store with every table gone); "missing" writes none.
void writeEmptiedStore(const QString &path, const QString &kind)
{
    // The folder is made for "missing" too, so that in this case the file alone is absent.
    QDir().mkpath(QFileInfo(path).path());
    if (kind == QLatin1String("missing"))
        return;
    if (kind == QLatin1String("zero bytes")) {
        QFile file(path);
        // Opening for writing creates the file or cuts it to nothing; no byte follows.
        QVERIFY(file.open(QIODevice::WriteOnly));
        return;
    }
    // Lays down a real store with one client first, and the block below then takes its tables
    // away. For "no tables" that block starts without a file, and SQLite makes one.
    if (kind == QLatin1String("tables dropped"))
        StoreFileDamage::writeStore(path, [](StoreContext &context) {
            context.insert(StoredClient::init(QStringLiteral("Acme"), std::nullopt, QUuid::createUuid()));
        });
    {
        // The extra scope ends the lives of the database handle and the query before
        // removeDatabase is called, since Qt warns about a connection that is still in use.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("emptied"));
        database.setDatabaseName(path);
        QVERIFY(database.open());
        QSqlQuery query(database);
        QStringList tables;
        // SQLite does not let its own sqlite_ tables be dropped, so they are left out of the list.
        QVERIFY(query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")));
        while (query.next())
            tables << query.value(0).toString();
        // Ends the SELECT before the schema is changed, because SQLite refuses to drop a table
        // while a statement is still reading.
        query.finish();
        // A new SQLite database stays at zero bytes until something is written. Making and
        // dropping this table forces a write, so that "no tables" is a different file from "zero
        // bytes".
        QVERIFY(query.exec(QStringLiteral("CREATE TABLE scratch (a)")));
        tables << QStringLiteral("scratch");
        for (const QString &table : tables)
            QVERIFY(query.exec(QStringLiteral("DROP TABLE \"%1\"").arg(table)));
        // Rebuilds the file without the pages the dropped tables leave behind, so no old rows
        // remain in it.
        QVERIFY(query.exec(QStringLiteral("VACUUM")));
        query.finish();
        database.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("emptied"));
}

// An automatic backup of the profile: "records" (a client and an entry), "empty" (none) or "none".
void writeProfileBackup(const QString &dataFolder, const QUuid &profile, const QString &kind)
{
    if (kind == QLatin1String("none"))
        return;
    // Left without entries for "empty": the file can be read but holds no records. That is a
    // different case from "none", where there is no file at all.
    BackupIO::Backup backup;
    backup.exportedAt = noon.addDays(-1);
    if (kind == QLatin1String("records")) {
        BackupIO::Entry entry;
        entry.spentDate = QStringLiteral("2026-03-09");
        entry.seconds = 3600;
        backup.entries = {entry};
    }
    // Backups lie in a folder named by the profile's id in upper case, the same form as the
    // store's file name, which ties them to that one profile.
    const QString folder = dataFolder + QStringLiteral("/Backups/") + uuidUpper(profile);
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/Tickwell Backup 2026-03-09 120000 v8.json.gz"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Gzip::compress(BackupIO::encoder().encode(backup)));
}

} // namespace

// The start-up order, what each launch environment runs, and a store that will not open.
class AppCompositionTest : public QObject
{
    Q_OBJECT

private slots:
    // Compares the whole filtered list, so a step that is missing, added or moved makes the test
    // fail.
    void buildsTheServicesInTheStartUpOrder()
    {
        Scene s;
        // Has to be a remote kind and set before the launch, as the network is not watched
        // otherwise and connectivity.start would be absent from the list.
        s.sync.fake.kindValue = SyncProviderKind::harvest;
        s.start(Launch::normal);
        // Keeps the factory's steps and five calls on the services; whatever else the services log
        // may change without touching this test.
        const QStringList lifecycle = s.recorded.log.filter(QRegularExpression(
            QStringLiteral("^(make\\.|clock\\.start|idle\\.enable|environment\\.start|hotKey\\.register|"
                           "connectivity\\.start)")));
        QCOMPARE(lifecycle, (QStringList{
                                QStringLiteral("make.initial"),
                                QStringLiteral("make.clock"),
                                QStringLiteral("clock.start"),
                                QStringLiteral("make.idle"),
                                QStringLiteral("idle.enable"),
                                QStringLiteral("environment.start"),
                                QStringLiteral("make.activationPolicy"),
                                QStringLiteral("make.workFromHome"),
                                QStringLiteral("make.nudges"),
                                QStringLiteral("make.reminders"),
                                QStringLiteral("hotKey.register"),
                                QStringLiteral("make.sync"),
                                QStringLiteral("make.connectivity"),
                                QStringLiteral("connectivity.start"),
                                QStringLiteral("make.backups"),
                                QStringLiteral("make.windows"),
                            }));
        // The reminders hear of the loaded profile only once their callbacks are installed.
        QVERIFY(s.recorded.log.indexOf(QStringLiteral("reminders.start"))
                > s.recorded.log.indexOf(QStringLiteral("make.reminders")));
        QCOMPARE(s.sync.reloads, QList<bool>{false});
        QCOMPARE(s.recorded.activationPolicy.inert, false);
    }

    void launchEnvironments_data()
    {
        // The seeded column stands for sample projects after the launch; reachesOutside covers
        // idle detection, the desktop environment, the network watch and the hot key together, as
        // these go on or off as one.
        QTest::addColumn<Launch>("launch");
        QTest::addColumn<bool>("seeded");
        QTest::addColumn<bool>("reachesOutside");

        QTest::newRow("normal") << Launch::normal << false << true;
        QTest::newRow("in memory") << Launch::inMemory << true << true;
        QTest::newRow("test runner") << Launch::testRunner << false << false;
    }

    // The in-memory and the test runner launch both keep their store in memory, so that alone does
    // not decide the rest: the first is seeded and reaches outside, the second does neither.
    void launchEnvironments()
    {
        QFETCH(Launch, launch);
        QFETCH(bool, seeded);
        QFETCH(bool, reachesOutside);
        Scene s;
        // With a remote provider the network watch depends on the launch alone, so it can be
        // checked against the same flag as the others.
        s.sync.fake.kindValue = SyncProviderKind::tevraServer;
        s.start(launch);

        QCOMPARE(s.model().store().isInMemory(), launch != Launch::normal);
        QCOMPARE(s.model().caches().projects().empty(), !seeded);
        QCOMPARE(s.recorded.idle.enabled, reachesOutside);
        QCOMPARE(s.recorded.log.contains(QStringLiteral("environment.start")), reachesOutside);
        QCOMPARE(bool(s.recorded.environment.onReduceMotionChange), reachesOutside);
        QCOMPARE(s.recorded.log.contains(QStringLiteral("connectivity.start")), reachesOutside);
        QCOMPARE(s.recorded.hotKey.registrations.size(), reachesOutside ? 1 : 0);
        QCOMPARE(s.recorded.activationPolicy.inert, !reachesOutside);
        // Every environment gets its reactions and its settings.
        QVERIFY(bool(s.recorded.connectivity.onCameOnline));
        QCOMPARE(s.model().profiles(), s.model().store().registry().profiles);
    }

    // Only a remote provider needs to know whether the network is there.
    void watchesTheNetworkOnlyForARemoteProvider()
    {
        Scene s;
        // The fake's kind is left as it comes, and a launch with it must not start the watch.
        s.start(Launch::normal);
        QVERIFY(!s.recorded.log.contains(QStringLiteral("connectivity.start")));

        const StoreProfile other = s.model().createProfile(QStringLiteral("Client"));
        // The kind is changed between the launch and the switch, so only the switch can have
        // started the watch found at the end.
        s.sync.fake.kindValue = SyncProviderKind::harvest;
        // Set up before the switch, which finishes later from the event loop; wait succeeds only
        // if the signal arrives while it runs.
        QSignalSpy switched(&s.model(), &AppModel::storeGenerationChanged);
        s.model().switchProfile(other.id);
        QVERIFY(switched.wait());
        QVERIFY(s.recorded.log.contains(QStringLiteral("connectivity.start")));
    }

    void seedsAnInMemoryStoreOnlyOnce()
    {
        Scene s;
        s.start(Launch::inMemory);
        // Counted in the store itself rather than in the caches. The check that it is above zero
        // matters, because an unseeded store would otherwise show two equal counts of a different
        // kind.
        const qint64 seededProjects = s.model().store().context().fetchCount<StoredProject>();
        QVERIFY(seededProjects > 0);
        s.model().seedSampleDataIfEmpty();
        QCOMPARE(s.model().store().context().fetchCount<StoredProject>(), seededProjects);
    }

    void desktopChangesReachTheModel()
    {
        Scene s;
        // Set before the launch to check that the first value is picked up; the callback further
        // down then checks a later change.
        s.recorded.environment.desktopReducesMotion = true;
        s.start(Launch::normal);
        QVERIFY(s.model().systemReducesMotion());
        s.desktop.setScheme(ColorSchemeSource::Scheme::dark);
        // One scheme change gives one tick, so the launch itself must not have counted any.
        QCOMPARE(s.model().systemAppearanceTick(), 1);
        s.recorded.environment.onReduceMotionChange(false);
        QVERIFY(!s.model().systemReducesMotion());
    }

    // The remote providers' factories are registered with the model as their host.
    void registersTheRemoteProviderFactories_data()
    {
        QTest::addColumn<SyncProviderKind>("kind");
        QTest::newRow("own server") << SyncProviderKind::tevraServer;
        QTest::newRow("Harvest") << SyncProviderKind::harvest;
    }
    void registersTheRemoteProviderFactories()
    {
        QFETCH(SyncProviderKind, kind);
        Scene s;
        AppComposition &composition = s.start(Launch::normal);
        const auto &factories = composition.syncProviderFactories();
        QVERIFY(factories.contains(kind));
        // Calls the registered factory with the running model, as a caller that needs the provider
        // would. With a fresh home and fresh settings the result must not count as connected.
        const std::shared_ptr<SyncProvider> provider = factories.at(kind)(s.model());
        QCOMPARE(provider->kind(), kind);
        QVERIFY(!provider->isConnected());
    }

    // Making a network access manager loads Qt's network backends, which a local profile's launch
    // does not need; the first remote call makes the one that every later call shares.
    void makesTheNetworkAccessForTheFirstRemoteCall()
    {
        Scene s;
        AppComposition &composition = s.start(Launch::normal);
        // The access manager is looked for among the children of the network session, so the test
        // can count managers without asking for one and thereby making it.
        QVERIFY(!composition.network().findChild<QNetworkAccessManager *>());

        HarvestAPI harvest = composition.harvestAPI();
        // The discard port on this machine: refused at once, after the request went out.
        harvest.setAccountsURL(QUrl(QStringLiteral("http://127.0.0.1:9/api/v2/accounts")));
        // The failure is expected: it shows that a request was really tried, which is what makes
        // the manager. awaitTask passes the task's exception on to the macro.
        QVERIFY_THROWS_EXCEPTION(NetworkError, awaitTask(harvest.fetchAccounts(QStringLiteral("token"))));
        QCOMPARE(composition.network().findChildren<QNetworkAccessManager *>().size(), 1);

        // Making a provider of another kind on the same session must leave the count at one.
        const auto server = composition.syncProviderFactories().at(SyncProviderKind::tevraServer)(s.model());
        QCOMPARE(server->kind(), SyncProviderKind::tevraServer);
        QCOMPARE(composition.network().findChildren<QNetworkAccessManager *>().size(), 1);
    }

    void callbacksOutliveTheModelHarmlessly()
    {
        Scene s;
        s.start(Launch::normal);
        // Both callbacks are copied before the reset, so the calls below still run them whatever
        // becomes of the recorded ones when the composition goes.
        auto cameOnline = s.recorded.connectivity.onCameOnline;
        auto pressed = s.recorded.hotKey.onPress;
        s.composition.reset();
        cameOnline();
        pressed();
        // A press after the model is gone must not open the panel; both calls have to return
        // without doing anything.
        QCOMPARE(s.recorded.panel.shows, 0);
    }

    // A profile whose store file cannot be opened still gives a working model, on an empty stand-in
    // that no remote provider may pull into.
    void unopenableStoreGivesAWorkingStandIn()
    {
        Scene s;
        const QUuid id = QUuid::createUuid();
        // Written before the launch with this profile as the active one, so that start goes
        // straight for the file planted below.
        StoreRegistry{{{id, QStringLiteral("Work"), SyncProviderKind::harvest, noon, std::nullopt}}, id}.write();
        const QString stores = s.home.appData() + QStringLiteral("/Stores");
        QDir().mkpath(stores);
        QFile file(stores + QLatin1Char('/') + uuidUpper(id) + QStringLiteral(".store"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 8192 equal bytes have no SQLite header, so the file is not a database at all, unlike the
        // emptied and the inwardly damaged stores of the later tests.
        file.write(QByteArray(8192, '\x5a'));
        file.close();

        // Points the coordinator at the same folder the broken file was written to.
        StoreCoordinator::Options options;
        options.dataDirectory = s.home.appData();
        s.start(Launch::normal, std::make_unique<StoreCoordinator>(options));

        QVERIFY(s.model().pending().storeRecovery);
        QVERIFY(!s.model().pending().storeRecovery->message.isEmpty());
        // The provider is reloaded once and told true here, where a launch on a good store gives
        // false.
        QCOMPARE(s.sync.reloads, QList<bool>{true});
        QCOMPARE(s.model().activeProfileID(), id);
        QVERIFY(s.model().addClient(QStringLiteral("Acme"), std::nullopt));
        QCOMPARE(s.model().caches().clients().size(), size_t(1));
    }

    // A store file that holds none of the profile's data, or is gone, while its backups hold
    // records was emptied, not made new: it goes the way of a store that does not open, told and offered for a
    // restore, and stays as it was. Without such backups it is a new profile's store.
    void anEmptiedStoreIsToldWhileItsBackupsHoldRecords_data()
    {
        // The outcome in told follows the backups: it is true in each row with "records" and false
        // in each with "empty" or "none", whatever the state of the file and the way into the
        // profile.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("backups");
        QTest::addColumn<bool>("bySwitch");
        QTest::addColumn<bool>("told");
        QTest::newRow("zero bytes, launched into") << "zero bytes" << "records" << false << true;
        QTest::newRow("zero bytes, switched into") << "zero bytes" << "records" << true << true;
        QTest::newRow("no tables") << "no tables" << "records" << false << true;
        QTest::newRow("its tables dropped") << "tables dropped" << "records" << true << true;
        QTest::newRow("zero bytes, backups holding nothing") << "zero bytes" << "empty" << false << false;
        QTest::newRow("zero bytes, no backups") << "zero bytes" << "none" << true << false;
        // Backups holding records were made of a file that held them: it was not new, but is gone.
        QTest::newRow("file gone") << "missing" << "records" << false << true;
        QTest::newRow("no file yet") << "missing" << "none" << false << false;
    }
    void anEmptiedStoreIsToldWhileItsBackupsHoldRecords()
    {
        QFETCH(QString, file);
        QFETCH(QString, backups);
        QFETCH(bool, bySwitch);
        QFETCH(bool, told);
        Scene s;
        const QUuid home = QUuid::createUuid();
        const QUuid work = QUuid::createUuid();
        // The active profile decides how the broken one is reached: Work itself for a launch into
        // it, or Home first when it is to be reached by a switch.
        StoreRegistry{{{home, QStringLiteral("Home"), SyncProviderKind::local, noon, std::nullopt},
                       {work, QStringLiteral("Work"), SyncProviderKind::local, noon, std::nullopt}},
                      bySwitch ? home : work}
            .write();
        // The scene is started without a coordinator here, so the files have to go where the
        // application looks by default.
        const auto dataFolder = StoreCoordinator::defaultAppDataDirectory();
        QVERIFY(dataFolder);
        const QString path = *dataFolder + QStringLiteral("/Stores/") + uuidUpper(work) + QStringLiteral(".store");
        writeEmptiedStore(path, file);
        writeProfileBackup(*dataFolder, work, backups);
        // Kept for the comparison at the end; the application may not repair, fill or replace the
        // file.
        const QByteArray before = StoreFileDamage::fileBytes(path);

        // Captures from before the launch, since the message may be logged while start is still
        // running.
        LogCapture log;
        s.start(Launch::normal);
        if (bySwitch) {
            // Home is in order, so nothing may be reported before Work is opened.
            QVERIFY(!s.model().pending().storeRecovery);
            // Read before the switch, so that the wait below ends when the generation has moved on
            // from this value.
            const int generation = s.model().storeGeneration();
            s.model().switchProfile(work);
            QTRY_VERIFY(s.model().storeGeneration() != generation);
        }
        // The backups are read beside the launch or the switch; what they hold is followed then.
        QThreadPool::globalInstance()->waitForDone();
        // Keeps the event loop running until the outcome of reading the backups has reached the
        // model, instead of looking only once.
        QTRY_COMPARE(s.model().storeIsStandIn(), told);

        QCOMPARE(s.model().activeProfileID(), work);
        QCOMPARE(s.model().pending().storeRecovery.has_value(), told);
        QCOMPARE(s.model().storeIsStandIn(), told);
        // Not told: the profile's own file is open, as a new profile's.
        QCOMPARE(s.model().store().container().isInMemory(), told);
        if (told) {
            // A file that is gone gets another message than one that is there but holds nothing.
            QCOMPARE(s.model().pending().storeRecovery->message,
                     localizedText(file == QLatin1String("missing") ? QStringLiteral("store.error.missing")
                                                                     : QStringLiteral("store.error.emptied")));
            QVERIFY(log.contains(QStringLiteral("Store failed to open for profile ") + uuidUpper(work)));
            const auto offered = awaitTask(s.model().services().backups->newestAutomaticBackup());
            QVERIFY(offered && offered->endsWith(QStringLiteral("v8.json.gz")));
            s.composition.reset();
            QCOMPARE(QFile::exists(path), file != QLatin1String("missing"));
            QCOMPARE(StoreFileDamage::fileBytes(path), before);
        }
    }

    // A store damaged inside (its header whole, the projects' page random bytes, as after a torn
    // write or a bad block) opens, but what the first view reads fails: it goes the way of a store
    // that does not open before anything takes it for an empty profile or writes into it.
    void storeDamagedInsideIsOfferedForRestoreAtLaunch()
    {
        Scene s;
        const QUuid id = QUuid::createUuid();
        StoreRegistry{{{id, QStringLiteral("Work"), SyncProviderKind::local, noon, std::nullopt}}, id}.write();
        const QString stores = s.home.appData() + QStringLiteral("/Stores");
        QDir().mkpath(stores);
        const QString path = stores + QLatin1Char('/') + uuidUpper(id) + QStringLiteral(".store");
        // Writes a whole store with a client and a project belonging to it, so that the projects'
        // table has content before its page is overwritten.
        StoreFileDamage::writeStore(path, [](StoreContext &context) {
            auto client = StoredClient::init(QStringLiteral("Acme"), std::nullopt, QUuid::createUuid());
            context.insert(client);
            context.insert(StoredProject::init(QUuid::createUuid(), QStringLiteral("Site"), std::nullopt, client, true,
                                               std::nullopt));
        });
        // The bytes are kept as they are after the damage, for the comparison at the end.
        const QByteArray damaged = StoreFileDamage::scrambleRootPage(path, QStringLiteral("StoredProject"), 93);

        LogCapture log;
        StoreCoordinator::Options options;
        options.dataDirectory = s.home.appData();
        s.start(Launch::normal, std::make_unique<StoreCoordinator>(options));

        QVERIFY(s.model().pending().storeRecovery);
        QVERIFY(log.contains(QStringLiteral("Store failed to open for profile ") + uuidUpper(id)));
        QVERIFY(s.model().storeIsStandIn());
        // No provider ever works on the damaged file.
        QCOMPARE(s.sync.reloads, QList<bool>{true});
        QVERIFY(s.model().caches().clients().empty());
        // Closes everything first, so that the comparison also covers what is done on the way out.
        s.composition.reset();
        QCOMPARE(StoreFileDamage::fileBytes(path), damaged);
    }
};

TICKWELL_TEST(AppCompositionTest)
#include "AppCompositionTest.moc"
