#include "AwaitTask.h"
#include "BackupServiceScene.h"
#include "LogCapture.h"
#include "StoreFileDamage.h"
#include "TestRegistry.h"
#include "UnopenableStore.h"
#include "backup/BackupDocumentReader.h"
#include "backup/Gzip.h"
#include "model/StoredClient.h"
#include "model/SyncConfig.h"
#include "model/TevraSchema.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContainer.h"
#include "prefs/BundleInfo.h"
#include "prefs/Preferences.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes, const QDateTime &modified = {})
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    QVERIFY(file.flush());
    if (modified.isValid())
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// A profile in the registry; with a store, that store holds one entry noted with the profile's name
// and one client.
StoreProfile addProfile(BackupServiceScene &s, const QString &name, bool withStore)
{
    StoreProfile profile{QUuid::createUuid(), name, SyncProviderKind::local, sceneNow, std::nullopt};
    s.store().registry().profiles.append(profile);
    if (withStore) {
        StoreContainer container(tevraSchemaV3(), *s.store().storeURL(profile));
        StoreContext &context = container.mainContext();
        context.insert(StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2025-06-01"), 600, name));
        context.insert(StoredClient::init(name + QStringLiteral(" client"), std::nullopt, QUuid::createUuid()));
        context.save();
    }
    return profile;
}

// The one backup file of a profile folder, read back.
BackupIO::Backup onlyBackupIn(const QString &folder)
{
    const QStringList files = BackupServiceScene::filesIn(folder);
    if (files.size() != 1)
        throw std::runtime_error("expected one backup file");
    const QByteArray bytes = readAll(QDir(folder).filePath(files.first()));
    if (!Gzip::isGzip(bytes))
        throw std::runtime_error("an automatic backup is gzip");
    return BackupDocumentReader::read(bytes);
}

// A scene whose active profile's store file is no database, so an empty store in memory stands
// in for it; `file` is that file's path.
struct StandInScene {
    StandInScene()
        : scene(false, {}, [this](const QString &dataFolder) {
              // No registry: the profile is found again from its store file.
              QDir().mkpath(dataFolder + QStringLiteral("/Stores"));
              file = dataFolder + QStringLiteral("/Stores/") + uuidUpper(QUuid::createUuid()) + QStringLiteral(".store");
              writeFile(file, QByteArray(8192, '\x5a'));
          })
    {
        scene.app.model.adoptStoreOpenError();
    }

    QString file;
    BackupServiceScene scene;
};

// Writes, beside a store, a log holding a committed change of it; empty if it could not be written.
QByteArray writeCommittedLogBeside(const QString &store)
{
    const QByteArray log =
        StoreFileDamage::committedLog(store, QStringLiteral("UPDATE StoredEntry SET notes = 'Changed'"));
    QFile file(store + QStringLiteral("-wal"));
    if (!file.open(QIODevice::WriteOnly) || file.write(log) != log.size())
        return {};
    return log;
}

} // namespace

class BackupServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void dueCheck_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("interval"); // stored raw text; empty: absent
        QTest::addColumn<qint64>("secondsSinceLast");
        QTest::addColumn<bool>("hasLast");
        QTest::addColumn<bool>("due");

        QTest::newRow("first launch") << true << "" << qint64(0) << false << true;
        QTest::newRow("hourly, 3,599 s") << true << "hourly" << qint64(3599) << true << false;
        QTest::newRow("hourly, 3,600 s") << true << "hourly" << qint64(3600) << true << true;
        QTest::newRow("unknown interval is daily, a second short")
            << true << "fortnightly" << qint64(86399) << true << false;
        QTest::newRow("unknown interval is daily") << true << "fortnightly" << qint64(86400) << true << true;
        QTest::newRow("last run in the future") << true << "every15Minutes" << qint64(-10) << true << false;
        QTest::newRow("disabled") << false << "" << qint64(0) << false << false;
    }
    void dueCheck()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, interval);
        QFETCH(qint64, secondsSinceLast);
        QFETCH(bool, hasLast);
        QFETCH(bool, due);

        BackupServiceScene s;
        Preferences &prefs = s.app.prefs;
        prefs.setAutomaticBackupsEnabled(enabled);
        if (!interval.isEmpty())
            s.app.defaults.app.setValue(QStringLiteral("automaticBackupInterval"), interval);
        if (hasLast)
            prefs.setLastAutomaticBackupAt(sceneNow.addSecs(-secondsSinceLast));

        auto run = s.service.runAutomaticBackupsIfDue();
        QCOMPARE(run.has_value(), due);
        if (run) {
            awaitTask(std::move(*run));
            QCOMPARE(BackupServiceScene::filesIn(s.profileFolder(s.activeID())).size(), 1);
            QCOMPARE(prefs.lastAutomaticBackupAt(), std::optional(sceneNow));
        }
    }

    void inMemoryStoresAreNeverBackedUp()
    {
        BackupServiceScene s(true);
        LogCapture log;
        QVERIFY(!s.service.backupsDirectory());
        QVERIFY(!s.service.runAutomaticBackupsIfDue());
        awaitTask(s.service.runAutomaticBackups(sceneNow));
        QVERIFY(log.lines().isEmpty());
        QVERIFY(!s.app.prefs.lastAutomaticBackupFailedAt());
        QVERIFY(!s.app.prefs.lastAutomaticBackupAt());
    }

    void storeThatFailedToOpenIsNotBackedUp()
    {
        // A file where the stores folder should be: the active store cannot open and an empty
        // in-memory one stands in.
        BackupServiceScene s(false, {}, [](const QString &folder) {
            writeFile(QDir(folder).filePath(QStringLiteral("Stores")), "not a folder");
        });
        QVERIFY(s.store().openError());
        LogCapture log;
        QVERIFY(!s.service.runAutomaticBackupsIfDue());
        QVERIFY(log.contains(
            QStringLiteral("Automatic backup skipped: the store failed to open, so there is nothing real to save.")));
        QVERIFY(!QFileInfo::exists(s.backups()));
    }

    void startChecksAfterTheLaunchExceptUnderTheTestRunner_data()
    {
        QTest::addColumn<bool>("testRunner");
        QTest::newRow("application") << false;
        QTest::newRow("test runner") << true;
    }
    void startChecksAfterTheLaunchExceptUnderTheTestRunner()
    {
        QFETCH(bool, testRunner);
        LaunchEnvironment launch;
        if (testRunner)
            launch.environment.insert(QStringLiteral("TICKWELL_TEST_RUNNER"), QStringLiteral("1"));
        BackupServiceScene s(false, launch);
        s.service.firstCheckDelayMs = 200;
        s.service.start();
        s.service.start();
        const auto timers = s.service.findChildren<QTimer *>();
        if (testRunner) {
            QVERIFY(timers.isEmpty());
            QTest::qWait(300);
            QVERIFY(!QFileInfo::exists(s.backups()));
            return;
        }
        QCOMPARE(timers.size(), 1);
        QCOMPARE(timers.first()->interval(), 300 * 1000);
        QVERIFY(timers.first()->isActive());
        // Nothing is built while the launch paints its windows.
        QCoreApplication::processEvents();
        QVERIFY(!s.app.prefs.lastAutomaticBackupAt());
        QTRY_COMPARE(s.app.prefs.lastAutomaticBackupAt(), std::optional(sceneNow));
        QCOMPARE(BackupServiceScene::filesIn(s.profileFolder(s.activeID())).size(), 1);
    }

    void backsUpEveryProfileWithAStore()
    {
        BackupServiceScene s;
        s.app.project(QStringLiteral("Active project"));
        s.app.entry(sceneNow.addSecs(-3600), 600);
        s.app.commit();
        const StoreProfile server = addProfile(s, QStringLiteral("Server"), true);
        const StoreProfile neverOpened = addProfile(s, QStringLiteral("Never opened"), false);
        const StoreProfile harvest = addProfile(s, QStringLiteral("Harvest"), true);
        // A server connection whose rights forbid editing clients: its backups leave the catalogue out.
        const SyncConfig config{server.id};
        config.setBaseURL(QUrl(QStringLiteral("https://sync.example.com")));
        QCOMPARE(awaitTask(config.setToken(QStringLiteral("token"))), 0);
        config.setCanEditClients(false);
        config.setCanEditProjects(true);
        const int connections = int(QSqlDatabase::connectionNames().size());

        LogCapture log;
        awaitTask(s.service.runAutomaticBackups(sceneNow));

        // Another profile's store is closed again once its document is built.
        QCOMPARE(int(QSqlDatabase::connectionNames().size()), connections);
        QVERIFY(!QFileInfo::exists(s.profileFolder(neverOpened.id)));
        const BackupIO::Backup active = onlyBackupIn(s.profileFolder(s.activeID()));
        QCOMPARE(active.entries.size(), 1);
        QVERIFY(active.includesProjectsAndClients);
        QCOMPARE(active.projects->first().name, QStringLiteral("Active project"));
        const BackupIO::Backup serverBackup = onlyBackupIn(s.profileFolder(server.id));
        QCOMPARE(serverBackup.entries.first().notes, std::optional(QStringLiteral("Server")));
        QVERIFY(!serverBackup.includesProjectsAndClients);
        QVERIFY(!serverBackup.clients);
        const BackupIO::Backup harvestBackup = onlyBackupIn(s.profileFolder(harvest.id));
        QCOMPARE(harvestBackup.clients->first().name, QStringLiteral("Harvest client"));

        const QString expectedName = QStringLiteral("%1 Backup 2025-06-15 ").arg(appDisplayName());
        QVERIFY(BackupServiceScene::filesIn(s.profileFolder(server.id)).first().startsWith(expectedName));
        QCOMPARE(s.app.prefs.lastAutomaticBackupProfileCount(), qint64(3));
        QCOMPARE(s.app.prefs.lastAutomaticBackupAt(), std::optional(sceneNow));
        QVERIFY(log.contains(QStringLiteral("Automatic backup written: ")));
    }

    void retiredFolderIsSkipped()
    {
        BackupServiceScene s;
        const StoreProfile leaving = addProfile(s, QStringLiteral("Leaving"), true);
        s.service.fileWriter().removeBackups(s.profileFolder(leaving.id), false).waitForFinished();
        awaitTask(s.service.runAutomaticBackups(sceneNow));
        QVERIFY(!QFileInfo::exists(s.profileFolder(leaving.id)));
        QCOMPARE(BackupServiceScene::filesIn(s.profileFolder(s.activeID())).size(), 1);
        QCOMPARE(s.app.prefs.lastAutomaticBackupProfileCount(), qint64(1));
    }

    void failedRunKeepsTheLastSuccessUntilTheNextOne()
    {
        BackupServiceScene s;
        addProfile(s, QStringLiteral("Second"), true);
        const QDateTime earlier = sceneNow.addDays(-2);
        s.app.prefs.setLastAutomaticBackupAt(earlier);
        s.app.prefs.setLastAutomaticBackupProfileCount(5);
        // No profile folder can be made under a file.
        writeFile(s.backups(), "in the way");

        LogCapture log;
        awaitTask(s.service.runAutomaticBackups(sceneNow));
        // Each profile named, by its name and its id.
        QStringList failed;
        for (const StoreProfile &profile : s.store().registry().profiles) {
            QVERIFY(log.contains(QStringLiteral("Automatic backup failed: ")));
            QVERIFY(log.contains(QStringLiteral("\"%1\" %2").arg(profile.name, uuidUpper(profile.id))));
            failed << uuidUpper(profile.id);
        }
        QCOMPARE(s.app.prefs.lastAutomaticBackupFailedProfileIDs(), failed);
        QCOMPARE(s.app.prefs.lastAutomaticBackupAt(), std::optional(earlier));
        QCOMPARE(s.app.prefs.lastAutomaticBackupFailedAt(), std::optional(sceneNow));
        QCOMPARE(s.app.prefs.lastAutomaticBackupProfileCount(), qint64(5));

        QVERIFY(QFile::remove(s.backups()));
        const QDateTime later = sceneNow.addSecs(300);
        awaitTask(s.service.runAutomaticBackups(later));
        QCOMPARE(s.app.prefs.lastAutomaticBackupAt(), std::optional(later));
        QCOMPARE(s.app.prefs.lastAutomaticBackupFailedAt(), std::nullopt);
        QCOMPARE(s.app.prefs.lastAutomaticBackupFailedProfileIDs(), QStringList());
        QCOMPARE(s.app.prefs.lastAutomaticBackupProfileCount(), qint64(2));
    }

    void unreadableProfileFailsAloneAndKeepsItsBackups()
    {
        BackupServiceScene s;
        const StoreProfile other = addProfile(s, QStringLiteral("Other"), true);
        // Older complete backups that pruning would thin out, had the unreadable store been written.
        const QString activeFolder = s.profileFolder(s.activeID());
        QVERIFY(QDir().mkpath(activeFolder));
        for (int day = 30; day < 34; ++day)
            writeFile(QDir(activeFolder).filePath(QStringLiteral("old %1.json.gz").arg(day)),
                      Gzip::compress(BackupIO::encoder().encode(BackupIO::Backup{})), sceneNow.addDays(-day));
        QVERIFY(QSqlQuery(s.store().container().database()).exec(QStringLiteral("DROP TABLE \"StoredBreak\"")));

        LogCapture log;
        awaitTask(s.service.runAutomaticBackups(sceneNow));
        QVERIFY(log.contains(QStringLiteral("Automatic backup failed: ")));
        QCOMPARE(BackupServiceScene::filesIn(activeFolder).size(), 4);
        QCOMPARE(onlyBackupIn(s.profileFolder(other.id)).entries.size(), 1);
        QCOMPARE(s.app.prefs.lastAutomaticBackupProfileCount(), qint64(1));
        QCOMPARE(s.app.prefs.lastAutomaticBackupAt(), std::optional(sceneNow));
        // The other profile's success does not hide this one's failure.
        QCOMPARE(s.app.prefs.lastAutomaticBackupFailedAt(), std::optional(sceneNow));
    }

    // A profile whose store file exists and does not open fails its backup, as one whose store does
    // not read: the failure mark is set and its store stays as it was. A profile whose store was never
    // created is left out without a word.
    void aStoreThatDoesNotOpenFailsItsProfile_data()
    {
        QTest::addColumn<std::optional<UnopenableStore::Cause>>("cause");
        QTest::newRow("never created") << std::optional<UnopenableStore::Cause>();
        for (const auto &[name, cause] : UnopenableStore::causes())
            QTest::newRow(name) << std::optional(cause);
    }
    void aStoreThatDoesNotOpenFailsItsProfile()
    {
        QFETCH(std::optional<UnopenableStore::Cause>, cause);
        BackupServiceScene s;
        const StoreProfile other = addProfile(s, QStringLiteral("Other"), cause.has_value());
        const QString otherStore = *s.store().storeURL(other);
        std::optional<UnopenableStore> unopenable;
        if (cause)
            unopenable.emplace(otherStore, *cause);
        const QByteArray storeBefore = readAll(otherStore);

        LogCapture log;
        awaitTask(s.service.runAutomaticBackups(sceneNow));

        QCOMPARE(BackupServiceScene::filesIn(s.profileFolder(s.activeID())).size(), 1);
        QCOMPARE(s.app.prefs.lastAutomaticBackupAt(), std::optional(sceneNow));
        QCOMPARE(s.app.prefs.lastAutomaticBackupProfileCount(), qint64(1));
        QCOMPARE(BackupServiceScene::filesIn(s.profileFolder(other.id)), QStringList());
        QCOMPARE(readAll(otherStore), storeBefore);
        if (!cause) {
            QVERIFY(!QFileInfo::exists(otherStore));
            QVERIFY(!s.app.prefs.lastAutomaticBackupFailedAt());
            QVERIFY(!log.contains(QStringLiteral("Automatic backup failed: ")));
            return;
        }
        QCOMPARE(s.app.prefs.lastAutomaticBackupFailedAt(), std::optional(sceneNow));
        QCOMPARE(s.app.prefs.lastAutomaticBackupFailedProfileIDs(), QStringList{uuidUpper(other.id)});
        QVERIFY(log.contains(QStringLiteral("Automatic backup failed: ")));
        QVERIFY(log.contains(QStringLiteral("\"Other\" %1").arg(uuidUpper(other.id))));

        // Opened again, the next run writes it and clears the mark.
        unopenable->mend();
        const QDateTime later = sceneNow.addSecs(300);
        awaitTask(s.service.runAutomaticBackups(later));
        QCOMPARE(onlyBackupIn(s.profileFolder(other.id)).entries.size(), 1);
        QCOMPARE(s.app.prefs.lastAutomaticBackupProfileCount(), qint64(2));
        QVERIFY(!s.app.prefs.lastAutomaticBackupFailedAt());
    }

    // Another program holding a profile's store locked keeps the file writer's thread waiting, not
    // the UI's: the run hands the read over before it waits, so a lock let go meanwhile costs that
    // profile nothing.
    void aLockedStoreIsWaitedForOffTheUiThread()
    {
        BackupServiceScene s;
        const StoreProfile other = addProfile(s, QStringLiteral("Other"), true);
        UnopenableStore locked(*s.store().storeURL(other), UnopenableStore::Cause::locked);

        auto run = s.service.runAutomaticBackups(sceneNow);
        // Back on the UI thread with the lock still held.
        locked.mend();
        awaitTask(std::move(run));

        QCOMPARE(onlyBackupIn(s.profileFolder(other.id)).entries.size(), 1);
        QCOMPARE(s.app.prefs.lastAutomaticBackupProfileCount(), qint64(2));
        QVERIFY(!s.app.prefs.lastAutomaticBackupFailedAt());
    }

    // Backing up another profile reads its store as it is: a table it lost fails that profile's
    // backup, is not created, and the file stays byte for byte as it was.
    // A new profile's first backup holds nothing: offered to a profile that could not be opened, it
    // would restore nothing over the file it replaces. It is never offered, nor does it keep the
    // backup made once there were records from being offered.
    void aBackupWithoutRecordsIsNeverOffered()
    {
        BackupServiceScene s;
        awaitTask(s.service.runAutomaticBackups(sceneNow));
        QCOMPARE(BackupServiceScene::filesIn(s.profileFolder(s.activeID())).size(), 1);
        QCOMPARE(awaitTask(s.service.newestAutomaticBackup()), std::nullopt);

        s.app.entry(sceneNow.addSecs(-3600), 600);
        s.app.commit();
        s.clock.set(sceneNow.addDays(1));
        awaitTask(s.service.runAutomaticBackups(sceneNow.addDays(1)));
        const auto offered = awaitTask(s.service.newestAutomaticBackup());
        QVERIFY(offered);
        QCOMPARE(BackupDocumentReader::read(readAll(*offered)).entries.size(), 1);
    }

    void anotherProfilesStoreIsReadAsItIs()
    {
        BackupServiceScene s;
        s.app.entry(sceneNow.addSecs(-3600), 600);
        s.app.commit();
        const StoreProfile other = addProfile(s, QStringLiteral("Other"), true);
        const QString otherStore = *s.store().storeURL(other);
        {
            StoreContainer container(tevraSchemaV3(), otherStore);
            QVERIFY(QSqlQuery(container.database()).exec(QStringLiteral("DROP TABLE \"StoredBreak\"")));
        }
        const QByteArray storeBefore = readAll(otherStore);
        const QStringList storesBefore = BackupServiceScene::filesIn(QFileInfo(otherStore).path());

        LogCapture log;
        awaitTask(s.service.runAutomaticBackups(sceneNow));
        QCOMPARE(onlyBackupIn(s.profileFolder(s.activeID())).entries.size(), 1);
        QCOMPARE(BackupServiceScene::filesIn(s.profileFolder(other.id)), QStringList());
        QVERIFY(log.contains(QStringLiteral("Automatic backup failed: ")));
        QCOMPARE(readAll(otherStore), storeBefore);
        QCOMPARE(BackupServiceScene::filesIn(QFileInfo(otherStore).path()), storesBefore);
        QCOMPARE(s.app.prefs.lastAutomaticBackupProfileCount(), qint64(1));
        QCOMPARE(s.app.prefs.lastAutomaticBackupFailedAt(), std::optional(sceneNow));
    }

    // Another profile's file emptied beside its log (a sync tool, a cut copy): the log holds its data
    // alone. A run, as Back Up Now's, leaves that profile out, neither written nor failed, and leaves
    // both files as they were, for the profile's own open to tell of them.
    void anotherProfileEmptiedBesideItsLogIsLeftOutAsItWas()
    {
        BackupServiceScene s;
        const StoreProfile other = addProfile(s, QStringLiteral("Other"), true);
        const QString otherStore = *s.store().storeURL(other);
        const QByteArray log = writeCommittedLogBeside(otherStore);
        QVERIFY(!log.isEmpty());
        QVERIFY(QFile::resize(otherStore, 0));

        LogCapture capture;
        awaitTask(s.service.runAutomaticBackups(sceneNow));

        QCOMPARE(BackupServiceScene::filesIn(s.profileFolder(other.id)), QStringList());
        QCOMPARE(readAll(otherStore), QByteArray());
        QCOMPARE(readAll(otherStore + QStringLiteral("-wal")), log);
        QVERIFY(capture.contains(QStringLiteral("Backup skipped: the store file of profile \"Other\"")));
        QCOMPARE(BackupServiceScene::filesIn(s.profileFolder(s.activeID())).size(), 1);
        QCOMPARE(s.app.prefs.lastAutomaticBackupProfileCount(), qint64(1));
        QVERIFY(!s.app.prefs.lastAutomaticBackupFailedAt());
    }

    // The last run failed for another profile whose file is now emptied or gone beside its log. A run
    // that leaves it out, as Back Up Now's, has not written it: it says why in the log, and Settings ›
    // Data still tells its backup failed.
    void aRunLeavingAnEmptiedProfileOutKeepsItsFailureShown_data()
    {
        QTest::addColumn<bool>("fileGone");
        QTest::newRow("emptied") << false;
        QTest::newRow("gone") << true;
    }
    void aRunLeavingAnEmptiedProfileOutKeepsItsFailureShown()
    {
        QFETCH(bool, fileGone);
        BackupServiceScene s;
        const StoreProfile other = addProfile(s, QStringLiteral("Other"), true);
        const QString otherStore = *s.store().storeURL(other);
        const QByteArray log = writeCommittedLogBeside(otherStore);
        QVERIFY(!log.isEmpty());
        QVERIFY(fileGone ? QFile::remove(otherStore) : QFile::resize(otherStore, 0));
        s.app.prefs.setLastAutomaticBackupFailedProfileIDs({uuidUpper(other.id)});
        s.app.prefs.setLastAutomaticBackupFailedAt(sceneNow.addDays(-1));

        LogCapture capture;
        awaitTask(s.service.runAutomaticBackups(sceneNow));

        QVERIFY(BackupServiceScene::filesIn(s.profileFolder(other.id)).isEmpty());
        QCOMPARE(readAll(otherStore + QStringLiteral("-wal")), log);
        QVERIFY(capture.contains(QStringLiteral("Backup skipped: the store file of profile \"Other\"")));
        QCOMPARE(s.app.prefs.lastAutomaticBackupFailedProfileIDs(), QStringList({uuidUpper(other.id)}));
        QVERIFY(s.app.prefs.lastAutomaticBackupFailedAt().has_value());
    }

    void recordingIsSkippedOnceTheServiceIsGone()
    {
        auto s = std::make_unique<BackupServiceScene>();
        Preferences &prefs = s->app.prefs;
        auto service = std::make_unique<BackupService>(s->app.model);
        auto run = service->runAutomaticBackups(sceneNow);
        service.reset(); // finishes the write it was handed
        QTest::qWait(50);
        QVERIFY(!prefs.lastAutomaticBackupAt());
        QCOMPARE(BackupServiceScene::filesIn(s->profileFolder(s->activeID())).size(), 1);
    }

    void canIncludeProjectsAndClients_data()
    {
        QTest::addColumn<bool>("withSync");
        QTest::addColumn<FeatureAccess>("clients");
        QTest::addColumn<FeatureAccess>("projects");
        QTest::addColumn<bool>("includes");
        QTest::newRow("no sync model") << false << FeatureAccess::readOnly << FeatureAccess::readOnly << true;
        QTest::newRow("both writable") << true << FeatureAccess::readWrite << FeatureAccess::readWrite << true;
        QTest::newRow("clients read-only") << true << FeatureAccess::readOnly << FeatureAccess::readWrite << false;
        QTest::newRow("projects unavailable")
            << true << FeatureAccess::readWrite << FeatureAccess::unavailable << false;
    }
    void canIncludeProjectsAndClients()
    {
        QFETCH(bool, withSync);
        QFETCH(FeatureAccess, clients);
        QFETCH(FeatureAccess, projects);
        QFETCH(bool, includes);
        BackupServiceScene s(true);
        s.app.provider().capabilitiesValue.clients = clients;
        s.app.provider().capabilitiesValue.projects = projects;
        if (!withSync)
            s.app.model.setSync(nullptr);
        QCOMPARE(s.service.canIncludeProjectsAndClients(), includes);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("export.json"));
        QVERIFY(awaitTask(s.service.exportBackup(path)));
        const QByteArray bytes = readAll(path);
        QVERIFY(bytes.startsWith('{'));
        QCOMPARE(BackupDocumentReader::read(bytes).clients.has_value(), includes);
    }

    // Two profiles exported on one day get two names; what a file name cannot hold becomes a space.
    void theProposedNameNamesTheProfile_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Work"
                               << "Work Backup 2025-06-15 v8.json";
        QTest::newRow("another profile") << "Personal"
                                         << "Personal Backup 2025-06-15 v8.json";
        QTest::newRow("path separators") << "Acme/Beta\\Gamma"
                                         << "Acme Beta Gamma Backup 2025-06-15 v8.json";
        QTest::newRow("refused elsewhere") << "a:b*c?\"d<e>f|g"
                                           << "a b c d e f g Backup 2025-06-15 v8.json";
        QTest::newRow("control characters and runs of spaces") << "Night\tshift\n  two"
                                                               << "Night shift two Backup 2025-06-15 v8.json";
        QTest::newRow("dots and letters beyond ASCII") << "..Café 🚀"
                                                       << "..Café 🚀 Backup 2025-06-15 v8.json";
        QTest::newRow("nothing left") << "/"
                                      << "Backup 2025-06-15 v8.json";
    }
    void theProposedNameNamesTheProfile()
    {
        QFETCH(QString, profile);
        QFETCH(QString, name);
        BackupServiceScene s;
        s.app.model.renameProfile(s.activeID(), profile);
        QCOMPARE(s.service.manualBackupFileName(), appDisplayName() + QLatin1Char(' ') + name);
    }

    // What the user adds to a stand-in looks like data, but the profile's data is the file that did
    // not open: no backup, export or safety copy of the stand-in ever takes its place. The other
    // profiles are backed up as ever.
    void noCopyIsMadeOfAStandIn_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("Back Up Now") << QStringLiteral("backUpNow");
        QTest::newRow("export") << QStringLiteral("export");
        QTest::newRow("the safety copy before clearing") << QStringLiteral("safetyCopy");
    }
    void noCopyIsMadeOfAStandIn()
    {
        QFETCH(QString, action);
        StandInScene standIn;
        BackupServiceScene &s = standIn.scene;
        QVERIFY(s.app.model.storeIsStandIn());
        QVERIFY(s.app.model.addClient(QStringLiteral("Added to the stand-in"), std::nullopt));
        const StoreProfile other = addProfile(s, QStringLiteral("Other"), true);
        const QString exported = s.dataFolder.filePath(QStringLiteral("export.json"));
        const QString standInText = localizedText(QStringLiteral("backup.error.stand_in"), {appDisplayName()});

        LogCapture log;
        if (action == QLatin1String("backUpNow")) {
            awaitTask(s.service.runAutomaticBackups(sceneNow));
            QCOMPARE(onlyBackupIn(s.profileFolder(other.id)).entries.size(), 1);
            QCOMPARE(s.app.prefs.lastAutomaticBackupFailedProfileIDs(), QStringList{uuidUpper(s.activeID())});
            QVERIFY(log.contains(QStringLiteral("Automatic backup failed: ")));
        } else if (action == QLatin1String("export")) {
            const Outcome outcome = awaitTask(s.service.exportBackup(exported));
            QVERIFY(!outcome);
            QCOMPARE(s.app.model.pending().errorMessage,
                     localizedText(QStringLiteral("settings.data.error.write"), {standInText}));
        } else {
            const AppError error = awaitError<AppError>(s.service.writeSafetyCopy(QStringLiteral("pre-clear")));
            QCOMPARE(error.key(), QStringLiteral("backup.error.stand_in_not_cleared"));
        }
        QVERIFY(BackupServiceScene::filesIn(s.profileFolder(s.activeID())).isEmpty());
        QVERIFY(!QFileInfo::exists(s.safetyFolder()));
        QVERIFY(!QFileInfo::exists(exported));
        QCOMPARE(readAll(standIn.file), QByteArray(8192, '\x5a'));
    }

    // The profile on its stand-in holds nothing real to back up: an automatic run that falls due
    // leaves it out, neither written nor failed, and backs up the other profiles as ever.
    void aStandInLeavesOnlyItsOwnProfileOutOfTheAutomaticBackups()
    {
        StandInScene standIn;
        BackupServiceScene &s = standIn.scene;
        QVERIFY(s.app.model.storeIsStandIn());
        QVERIFY(s.app.model.addClient(QStringLiteral("Added to the stand-in"), std::nullopt));
        const StoreProfile other = addProfile(s, QStringLiteral("Other"), true);

        LogCapture log;
        auto run = s.service.runAutomaticBackupsIfDue();
        QVERIFY(run.has_value());
        awaitTask(std::move(*run));
        QVERIFY(log.contains(
            QStringLiteral("Automatic backup skipped: the store failed to open, so there is nothing real to save.")));
        const BackupIO::Backup otherBackup = onlyBackupIn(s.profileFolder(other.id));
        QCOMPARE(otherBackup.entries.size(), 1);
        QCOMPARE(otherBackup.entries.first().notes, std::optional(QStringLiteral("Other")));
        QVERIFY(BackupServiceScene::filesIn(s.profileFolder(s.activeID())).isEmpty());
        QCOMPARE(s.app.prefs.lastAutomaticBackupAt(), std::optional(sceneNow));
        QCOMPARE(s.app.prefs.lastAutomaticBackupProfileCount(), qint64(1));
        QCOMPARE(s.app.prefs.lastAutomaticBackupFailedProfileIDs(), QStringList());
        QVERIFY(!s.app.prefs.lastAutomaticBackupFailedAt());
        QCOMPARE(readAll(standIn.file), QByteArray(8192, '\x5a'));
        // Backed up, the others are not due again before the interval has passed.
        QVERIFY(!s.service.runAutomaticBackupsIfDue());
    }

    // The last run failed for the profile now on its stand-in. A run that leaves that profile out
    // has not written it: Settings › Data still tells its backup failed.
    void aRunLeavingTheStandInOutKeepsItsFailureShown()
    {
        StandInScene standIn;
        BackupServiceScene &s = standIn.scene;
        QVERIFY(s.app.model.storeIsStandIn());
        const StoreProfile other = addProfile(s, QStringLiteral("Other"), true);
        const QDateTime failedAt = sceneNow.addDays(-1);
        s.app.prefs.setLastAutomaticBackupFailedProfileIDs({uuidUpper(s.activeID())});
        s.app.prefs.setLastAutomaticBackupFailedAt(failedAt);

        LogCapture log;
        auto run = s.service.runAutomaticBackupsIfDue();
        QVERIFY(run.has_value());
        awaitTask(std::move(*run));
        QCOMPARE(onlyBackupIn(s.profileFolder(other.id)).entries.size(), 1);
        QVERIFY(BackupServiceScene::filesIn(s.profileFolder(s.activeID())).isEmpty());

        QCOMPARE(s.app.prefs.lastAutomaticBackupFailedProfileIDs(), QStringList({uuidUpper(s.activeID())}));
        QVERIFY(s.app.prefs.lastAutomaticBackupFailedAt().has_value());
    }

    void exportProposesANameAndReportsFailures()
    {
        BackupServiceScene s;
        QVERIFY(s.service.manualBackupFileName().endsWith(QStringLiteral(" Backup 2025-06-15 v8.json")));

        LogCapture log;
        const Outcome outcome =
            awaitTask(s.service.exportBackup(s.dataFolder.filePath(QStringLiteral("missing/folder/x.json"))));
        QVERIFY(!outcome);
        QVERIFY(outcome.isReported());
        QCOMPARE(outcome.reasonKey(), QStringLiteral("settings.data.error.write"));
        QVERIFY(s.app.model.pending().errorMessage->startsWith(QStringLiteral("The backup could not be written: ")));
        QVERIFY(log.contains(QStringLiteral("Backup export failed: ")));
    }
};

TICKWELL_TEST(BackupServiceTest)
#include "BackupServiceTest.moc"
