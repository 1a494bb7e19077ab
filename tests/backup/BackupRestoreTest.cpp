#include "AnotherProgramReading.h"
#include "AwaitTask.h"
#include "BackupFixtures.h"
#include "BackupServiceScene.h"
#include "FailingFileSync.h"
#include "FakeHarvestServer.h"
#include "FakeSyncServer.h"
#include "LogCapture.h"
#include "LogSyncWatch.h"
#include "StoreFileDamage.h"
#include "TestRegistry.h"
#include "backup/BackupDecodingError.h"
#include "backup/BackupDocumentBuilder.h"
#include "backup/BackupDocumentReader.h"
#include "backup/BackupPruning.h"
#include "backup/BackupRestoreError.h"
#include "backup/Gzip.h"
#include "backup/GzipError.h"
#include "model/StoredBreak.h"
#include "model/HarvestConfig.h"
#include "model/StoredClient.h"
#include "model/StoredDayOff.h"
#include "model/StoredFavorite.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredProfileSettings.h"
#include "model/StoredRecoverableEntry.h"
#include "model/StoredTevraReplacedChange.h"
#include "model/SyncConfig.h"
#include "model/TevraSchema.h"
#include "platform/LocalizedText.h"
#include "platform/AppError.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreDamageNote.h"
#include "platform/store/StoreError.h"
#include "prefs/BundleInfo.h"
#include "settings/DataSettingsModel.h"
#include "settings/ManualBackupFlow.h"
#include "sync/SyncModel.h"
#include "sync/harvest/HarvestSyncError.h"
#include "sync/harvest/HarvestSyncProvider.h"
#include "sync/server/TevraServerSyncProvider.h"
#include "text/UuidText.h"

#include <QFile>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

namespace {

// A profile with every kind of record: a client, two projects (one with tasks), an interval, a
// duration-only and a running entry, a break, a day off and a favourite.
void populate(BackupServiceScene &s)
{
    StoreContext &context = s.context();
    auto acme = StoredClient::init(QStringLiteral("Acme"), QStringLiteral("AC"), QUuid::createUuid());
    context.insert(acme);
    auto site = StoredProject::init(QUuid::createUuid(), QStringLiteral("Site"), QStringLiteral("S1"), acme, true,
                                    QStringLiteral("30A46C"));
    context.insert(site);
    auto build = StoredTask::init(QUuid::createUuid(), QStringLiteral("Build"), site);
    context.insert(build);
    context.insert(StoredTask::init(QUuid::createUuid(), QStringLiteral("Design"), site));
    context.insert(StoredProject::init(QUuid::createUuid(), QStringLiteral("Loose"), std::nullopt, nullptr, false,
                                       QStringLiteral("8E4EC6")));
    const QDateTime start = sceneNow.addDays(-1);
    auto interval = StoredEntry::init(QUuid::createUuid(), dayKey(start), start, start.addSecs(5400),
                                      QStringLiteral("Review"), true);
    interval->setProject(site);
    interval->setTask(build);
    context.insert(interval);
    context.insert(StoredEntry::initDuration(QUuid::createUuid(), dayKey(start), 1800));
    context.insert(StoredEntry::initRunning(QUuid::createUuid(), dayKey(sceneNow), sceneNow.addSecs(-600)));
    context.insert(StoredBreak::init(QUuid::createUuid(), dayKey(start), start.addSecs(7200), start.addSecs(9000),
                                     QStringLiteral("Soup"), BreakKind::lunch));
    context.insert(StoredDayOff::init(QUuid::createUuid(), QStringLiteral("2025-06-20"), 14400));
    context.insert(StoredFavorite::init(QUuid::createUuid(), build));
    context.save();
    s.app.model.reloadFromStore();
}

// The document as it reads back from its file form.
BackupIO::Backup asWritten(const BackupIO::Backup &backup)
{
    return BackupIO::decoder().decodeBackup(BackupIO::encoder().encode(backup));
}

struct DamagedStore {
    QString path;
    // The file's bytes once damaged.
    QByteArray bytes;
};

// The only profile's store under the data folder, with a weekly goal of 20 hours over 4 days, a
// project and 3 entries, its table or index `damagedPage` scrambled.
DamagedStore writeDamagedStore(const QString &dataFolder, const QString &damagedPage)
{
    QDir().mkpath(dataFolder + QStringLiteral("/Stores"));
    const QUuid fileID = QUuid::createUuid();
    const QString path = dataFolder + QStringLiteral("/Stores/") + uuidUpper(fileID) + QStringLiteral(".store");
    StoreFileDamage::writeStore(path, [&fileID](StoreContext &context) {
        // Found again from its file, the profile's id is the file's.
        auto settings = StoredProfileSettings::init(fileID);
        settings->setWeeklyGoalHours(20);
        settings->setWorkDaysPerWeek(4);
        context.insert(settings);
        auto site =
            StoredProject::init(QUuid::createUuid(), QStringLiteral("Site"), std::nullopt, nullptr, true, std::nullopt);
        context.insert(site);
        for (int day = 0; day < 3; ++day) {
            const QDateTime start = sceneNow.addDays(-day);
            auto entry = StoredEntry::init(QUuid::createUuid(), dayKey(start), start, start.addSecs(600));
            entry->setProject(site);
            context.insert(entry);
        }
    });
    return {path, StoreFileDamage::scrambleRootPage(path, damagedPage, 93)};
}

BackupIO::Backup savedState(BackupServiceScene &s)
{
    const auto readOnly = s.store().container().makeReadOnlyContext();
    return asWritten(makeBackup(*readOnly, true));
}

QByteArray documentBytes(const BackupIO::Backup &backup)
{
    return BackupIO::encoder().encode(backup);
}

// A small document of its own: one project and one entry.
BackupIO::Backup replacement()
{
    BackupIO::Backup backup;
    backup.exportedAt = sceneNow;
    BackupIO::Entry entry;
    entry.spentDate = QStringLiteral("2025-01-02");
    entry.seconds = 60;
    entry.projectName = QStringLiteral("Replacement");
    backup.entries = {entry};
    return backup;
}

// A store file of a profile found at launch that does not open: the profile runs on its stand-in.
void writeUnreadableStore(const QString &dataFolder)
{
    QDir().mkpath(dataFolder + QStringLiteral("/Stores"));
    QFile file(dataFolder + QStringLiteral("/Stores/") + uuidUpper(QUuid::createUuid()) + QStringLiteral(".store"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(8192, '\x5a'));
}

// The system's folder for temporary files gone (or full) while it lives: a file where the folder
// was, so nothing can be made in it, whoever runs the application.
class NoTemporaryFolder
{
public:
    explicit NoTemporaryFolder(const QString &besideFolder)
        : m_wasSet(qEnvironmentVariableIsSet("TMPDIR")), m_before(qgetenv("TMPDIR"))
    {
        const QString gone = besideFolder + QStringLiteral("/gone");
        QFile file(gone);
        m_made = file.open(QIODevice::WriteOnly);
        qputenv("TMPDIR", gone.toUtf8());
    }
    ~NoTemporaryFolder()
    {
        if (m_wasSet)
            qputenv("TMPDIR", m_before);
        else
            qunsetenv("TMPDIR");
    }
    NoTemporaryFolder(const NoTemporaryFolder &) = delete;
    NoTemporaryFolder &operator=(const NoTemporaryFolder &) = delete;
    bool made() const { return m_made; }

private:
    bool m_wasSet;
    QByteArray m_before;
    bool m_made = false;
};

// A profile holding records and backed up, its store file then cut to 0 bytes, removed or stripped of
// every table, and launched into.
struct EmptiedStoreLaunch {
    // cutBesideLog: cut to 0 bytes while a kill left all its data in the write-ahead log beside it;
    // removedBesideLog: gone from beside such a log.
    enum class Emptying { cut, removed, tablesDropped, cutBesideLog, removedBesideLog };
    struct Prepared {
        QString folder;
        QString path;
        StoreRegistry registry;
        bool emptied;
        // Removed last, once the application closed.
        ~Prepared() { QDir(folder).removeRecursively(); }
    };
    // Drops every table, as another program may: a file of the database format holding nothing.
    static bool dropAllTables(const QString &path)
    {
        const QString connection = QStringLiteral("emptying ") + path;
        bool dropped = true;
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            database.setDatabaseName(path);
            dropped = database.open();
            QSqlQuery query(database);
            QStringList tables;
            query.exec(
                QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
            while (query.next())
                tables << query.value(0).toString();
            for (const QString &table : std::as_const(tables))
                dropped = dropped && query.exec(QStringLiteral("DROP TABLE \"%1\"").arg(table));
            database.close();
        }
        QSqlDatabase::removeDatabase(connection);
        return dropped && QFileInfo(path).size() > 0;
    }
    // `beforeEmptying` is given the store's path once the profile is backed up and closed.
    // `afterEmptying` is given it once it is emptied.
    static Prepared prepare(Emptying emptying, const std::function<void(const QString &)> &beforeEmptying = {},
                            const std::function<void(const QString &)> &afterEmptying = {})
    {
        QString folder;
        QString path;
        StoreRegistry registry;
        {
            BackupServiceScene before;
            before.dataFolder.setAutoRemove(false);
            folder = before.dataFolder.path();
            populate(before);
            awaitTask(before.service.runAutomaticBackups(sceneNow));
            path = *before.store().storeURL(before.store().registry().activeProfile());
            // The next launch knows the profile and its file, gone or not.
            registry = before.store().registry();
        }
        if (beforeEmptying)
            beforeEmptying(path);
        if (emptying == Emptying::cutBesideLog || emptying == Emptying::removedBesideLog) {
            const QByteArray log = StoreFileDamage::committedLog(path, QStringLiteral("VACUUM"));
            QFile file(path + QStringLiteral("-wal"));
            const bool written = file.open(QIODevice::WriteOnly) && file.write(log) == log.size() && log.size() > 0;
            const bool emptied = emptying == Emptying::cutBesideLog ? QFile::resize(path, 0) : QFile::remove(path);
            file.close();
            if (afterEmptying)
                afterEmptying(path);
            return Prepared{folder, path, registry, written && emptied};
        }
        const bool emptied = emptying == Emptying::removed ? QFile::remove(path)
                             : emptying == Emptying::cut   ? QFile::resize(path, 0)
                                                           : dropAllTables(path);
        return Prepared{folder, path, registry, emptied};
    }

    explicit EmptiedStoreLaunch(Emptying emptying, const std::function<void(const QString &)> &beforeEmptying = {},
                                const std::function<void(const QString &)> &afterEmptying = {})
        : prepared(prepare(emptying, beforeEmptying, afterEmptying))
    {
    }

    Prepared prepared;
    const QString &path = prepared.path;
    KeychainGuard keychain;
    FixedClock clock{sceneNow};
    AppModelFixture app{[this] {
                            prepared.registry.write();
                            StoreCoordinator::Options options;
                            options.dataDirectory = prepared.folder;
                            options.releaseDelayMs = 0;
                            options.backupsHoldRecords = &BackupService::profileBackupsHoldRecords;
                            options.hasBackups = &BackupService::profileHasBackups;
                            return std::make_unique<StoreCoordinator>(options);
                        },
                        {LaunchEnvironment{}}};
    BackupService service{app.model};
};

// A backup entry in the form the fake server holds it, so both compare field by field.
BackupIO::Entry serverFormEntry(const QJsonObject &fields)
{
    BackupIO::Entry entry;
    entry.id = QUuid::fromString(fields.value("id").toString());
    entry.spentDate = fields.value("spentDate").toString();
    entry.seconds = fields.value("seconds").toInteger();
    entry.notes = fields.value("notes").toString();
    return entry;
}

void askIdleQuestion(BackupServiceScene &s)
{
    AppModel::PendingState pending = s.app.model.pending();
    pending.idle = IdleEvent{QUuid::createUuid(), s.app.model.caches().runningEntry(), sceneNow.addSecs(-300), sceneNow,
                             IdleEvent::Reason::idle};
    s.app.model.setPending(pending);
}

// Moves everything saved so far into the store file, as a quit does.
void checkpoint(BackupServiceScene &s)
{
    QVERIFY(QSqlQuery(s.store().container().database()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
}

// The entries and projects the store file at `path` holds alone, without its write-ahead log: what a
// copy of the file, or the disk after its cache was lost, gives. Empty when it does not read.
std::optional<std::pair<qint64, qint64>> countsInTheFileAlone(const QString &path)
{
    QTemporaryDir copy;
    const QString alone = copy.filePath(QStringLiteral("alone.store"));
    if (!QFile::copy(path, alone))
        return std::nullopt;
    try {
        StoreContainer store(tevraSchemaV3(), alone, StoreContainer::Access::readExisting);
        return std::pair(store.mainContext().fetchCount<StoredEntry>(), store.mainContext().fetchCount<StoredProject>());
    } catch (const AppError &) {
        return std::nullopt;
    }
}

QStringList cachedProjectNames(BackupServiceScene &s)
{
    QStringList names;
    for (const auto &project : s.app.model.caches().projects())
        names << project->name();
    return names;
}

} // namespace

class BackupRestoreTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTripIntoAStoreHoldingTheSameIds_data()
    {
        QTest::addColumn<bool>("gzip");
        QTest::newRow("plain JSON") << false;
        QTest::newRow("gzip") << true;
    }
    void roundTripIntoAStoreHoldingTheSameIds()
    {
        QFETCH(bool, gzip);
        BackupServiceScene s;
        populate(s);
        askIdleQuestion(s);
        const BackupIO::Backup before = asWritten(makeBackup(s.context(), true));
        const QByteArray json = documentBytes(before);
        const int dataVersion = s.app.model.dataVersion();
        QSignalSpy restoring(&s.service, &BackupServing::restoringChanged);
        QList<bool> restoringStates;
        connect(&s.service, &BackupServing::restoringChanged, this,
                [&] { restoringStates << s.service.isRestoring(); });

        LogCapture log;
        const BackupRestoreSummary summary = awaitTask(s.service.restore(gzip ? Gzip::compress(json) : json));

        QCOMPARE(summary, (BackupRestoreSummary{1, 2, 3, {}, before.exportedAt}));
        QCOMPARE(savedState(s), before);
        QVERIFY(!s.context().hasChanges());
        // The views read the rebuilt records.
        QCOMPARE(s.app.model.dataVersion(), dataVersion + 1);
        const auto running = s.app.model.caches().runningEntry();
        QVERIFY(running && !running->isDeleted());
        QCOMPARE(std::optional(running->id()), before.entries.last().id);
        QCOMPARE(cachedProjectNames(s), QStringList({"Site"}));
        QVERIFY(!s.app.model.pending().idle);
        QCOMPARE(restoringStates, QList<bool>({true, false}));

        // The safety copy holds the data as it was.
        const QStringList copies = BackupServiceScene::filesIn(s.safetyFolder());
        QCOMPARE(copies.size(), 1);
        QVERIFY(copies.first().startsWith(appDisplayName() + QStringLiteral(" (pre-restore) Backup 2025-06-15 ")));
        QFile copy(QDir(s.safetyFolder()).filePath(copies.first()));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(BackupDocumentReader::read(copy.readAll()), before);
        QVERIFY(log.contains(QStringLiteral("Pre-restore safety backup written: ") + copies.first()));
    }

    // Harvest locked an entry before two edits of it reached it, and the own server replaced a change
    // of another before it confirmed it: the kept edits are their only copy, as no backup holds
    // archives, so they outlast a restore (the replaced change with its notice, still to be told) and
    // can be brought back after it. What sync removed for other reasons goes with the data it was
    // removed from.
    void keptEditsOutlastARestore()
    {
        BackupServiceScene s;
        populate(s);
        StoreContext &context = s.context();
        const auto entry =
            context.fetch<StoredEntry>(FetchDescriptor(field("notes") == QStringLiteral("Review"))).front();
        const auto link = StoredHarvestRecordLink::init(s.activeID(), HarvestRecordKind::entry, entry->id(), 42,
                                                        std::nullopt, false, true);
        context.insert(link);
        for (const QString &notes : {QStringLiteral("First edit"), QStringLiteral("Second edit")}) {
            entry->setNotes(notes);
            StoredRecoverableEntry::archiveLockedEdit(*entry, *link, context, sceneNow.addSecs(-3600));
        }
        StoredRecoverableEntry::archive(*entry, *link, EntryRecoveryReason::duplicateRepair, context, sceneNow);
        entry->setNotes(QStringLiteral("Replaced change"));
        StoredRecoverableEntry::archiveReplacedChange(*entry, s.activeID(), context, sceneNow);
        context.save();
        // "<reason>: <notes>" by key.
        const auto archives = [&s] {
            QMap<QString, QString> byID;
            for (const auto &archive : s.context().fetch<StoredRecoverableEntry>())
                byID.insert(archive->id(), archive->reasonRaw() + QStringLiteral(": ")
                                               + archive->contents().notes.value_or(QString()));
            return byID;
        };
        const QString key =
            StoredRecoverableEntry::makeID(s.activeID(), SyncProviderKind::harvest, entry->id(), QStringLiteral("42"),
                                           EntryRecoveryReason::remoteLockWithLocalChanges);
        const QString replacedKey =
            StoredRecoverableEntry::makeID(s.activeID(), SyncProviderKind::tevraServer, entry->id(), std::nullopt,
                                           EntryRecoveryReason::unconfirmedChangeReplaced);
        const QMap<QString, QString> keptEdits{{key, "remoteLockWithLocalChanges: First edit"},
                                               {key + ":2", "remoteLockWithLocalChanges: Second edit"},
                                               {replacedKey, "unconfirmedChangeReplaced: Replaced change"}};
        QCOMPARE(archives().size(), 4);

        awaitTask(s.service.restore(documentBytes(replacement())));

        QCOMPARE(archives(), keptEdits);
        const auto notices = StoredTevraReplacedChange::ofConnection(s.context(), s.activeID());
        QCOMPARE(notices.size(), size_t(1));
        QCOMPARE(notices.front()->id(), replacedKey);
        const auto second =
            s.context().fetch<StoredRecoverableEntry>(FetchDescriptor(field("id") == key + QStringLiteral(":2")));
        s.app.model.restoreRecoverableEntry(second.front());
        QCOMPARE(s.app.model.pending().errorMessage, std::nullopt);
        const auto restored = s.store().container().makeReadOnlyContext()->fetch<StoredEntry>(
            FetchDescriptor(field("notes") == QStringLiteral("Second edit")));
        QCOMPARE(restored.size(), size_t(1));
        QCOMPARE(restored.front()->durationSeconds(), std::optional<qint64>(5400));
    }

    void legacyDocumentIsConverted()
    {
        BackupServiceScene s;
        populate(s);
        const QJsonObject entry{
            {QStringLiteral("spentDate"), QStringLiteral("2019-05-06")},
            {QStringLiteral("hours"), 1.5},
            {QStringLiteral("isRunning"), false},
            {QStringLiteral("createdAt"), QStringLiteral("2019-05-06T09:30:00Z")},
            {QStringLiteral("workedFromHome"), true},
            {QStringLiteral("projectName"), QStringLiteral("Website")},
            {QStringLiteral("clientName"), QStringLiteral("Acme")},
        };
        const QJsonObject document{
            {QStringLiteral("format"), QStringLiteral("tevra-backup")},
            {QStringLiteral("version"), 4},
            {QStringLiteral("exportedAt"), QStringLiteral("2019-06-01T10:00:00Z")},
            {QStringLiteral("includesProjectsAndClients"), false},
            {QStringLiteral("entries"), QJsonArray{entry}},
        };
        const auto summary = awaitTask(s.service.restore(QJsonDocument(document).toJson()));
        QCOMPARE(summary, (BackupRestoreSummary{1, 1, 1, {}, QDateTime(QDate(2019, 6, 1), QTime(10, 0), Qt::UTC)}));
        const auto restored = s.context().fetch<StoredEntry>();
        QCOMPARE(restored.front()->durationSeconds(), std::optional<qint64>(5400));
        QVERIFY(restored.front()->fromHome());
        QCOMPARE(restored.front()->project()->client()->name(), QStringLiteral("Acme"));
    }

    void unreadableDocumentsChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("key");

        QJsonObject newer = jsonObjectOf(documentBytes(replacement()));
        newer[QStringLiteral("version")] = 9;
        QTest::newRow("version 9") << jsonBytesOf(newer) << "backup.error.unsupported_version";
        QJsonObject foreign = jsonObjectOf(documentBytes(replacement()));
        foreign[QStringLiteral("format")] = QStringLiteral("other-backup");
        QTest::newRow("another format") << jsonBytesOf(foreign) << "backup.error.unrecognized";
        QByteArray damaged = Gzip::compress(documentBytes(replacement()));
        damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x55);
        QTest::newRow("damaged gzip") << damaged << "";
        QTest::newRow("not JSON") << QByteArray("hello") << "";
    }
    void unreadableDocumentsChangeNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, key);
        BackupServiceScene s;
        populate(s);
        askIdleQuestion(s);
        const BackupIO::Backup before = savedState(s);
        const int dataVersion = s.app.model.dataVersion();

        const AppError error = awaitError<AppError>(s.service.restore(bytes));
        if (!key.isEmpty())
            QCOMPARE(error.key(), key);
        QVERIFY(!error.localizedDescription().isEmpty());
        QCOMPARE(savedState(s), before);
        QVERIFY(!QFileInfo::exists(s.backups()));
        QVERIFY(s.app.model.pending().idle);
        QCOMPARE(s.app.model.dataVersion(), dataVersion);
        QVERIFY(!s.service.isRestoring());
    }

    void refusedBeforeAnyChange_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("key"); // empty: the store's own error
        QTest::newRow("safety folder cannot be written") << "unwritable"
                                                         << "backup.error.safety_copy_failed";
        QTest::newRow("backup folder retired") << "retired"
                                               << "backup.error.safety_copy_failed";
        QTest::newRow("store cannot be read") << "unreadable"
                                              << "";
        QTest::newRow("provider connected") << "connected"
                                            << "settings.data.restore_unavailable";
    }
    void refusedBeforeAnyChange()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, key);
        BackupServiceScene s;
        populate(s);
        askIdleQuestion(s);
        const auto entriesBefore = s.context().fetchCount<StoredEntry>();
        if (obstacle == QLatin1String("unwritable")) {
            QVERIFY(QDir().mkpath(s.profileFolder(s.activeID())));
            QFile blocker(s.safetyFolder());
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else if (obstacle == QLatin1String("retired")) {
            s.service.fileWriter().removeBackups(s.profileFolder(s.activeID()), false).waitForFinished();
        } else if (obstacle == QLatin1String("unreadable")) {
            QVERIFY(QSqlQuery(s.store().container().database()).exec(QStringLiteral("DROP TABLE \"StoredBreak\"")));
        } else {
            s.app.provider().connected = true;
            QVERIFY(!s.service.isRestoreAvailable());
        }

        LogCapture log;
        const AppError error = awaitError<AppError>(s.service.restore(documentBytes(replacement())));
        if (!key.isEmpty())
            QCOMPARE(error.key(), key);
        if (key == QLatin1String("backup.error.safety_copy_failed")) {
            QVERIFY(error.localizedDescription().contains(s.safetyFolder()));
            QVERIFY(log.contains(QStringLiteral("Pre-restore safety backup failed: ")));
        }
        const auto readOnly = s.store().container().makeReadOnlyContext();
        QCOMPARE(readOnly->fetchCount<StoredEntry>(), entriesBefore);
        QCOMPARE(s.context().fetchCount<StoredEntry>(), entriesBefore);
        QVERIFY(!s.context().hasChanges());
        QVERIFY(s.app.model.pending().idle);
        QVERIFY(BackupServiceScene::filesIn(s.safetyFolder()).isEmpty());
        QVERIFY(!s.service.isRestoring());
    }

    void failedCommitKeepsTheOldData()
    {
        BackupServiceScene s;
        populate(s);
        askIdleQuestion(s);
        const BackupIO::Backup before = savedState(s);
        const QUuid runningID = s.app.model.caches().runningEntry()->id();
        const int dataVersion = s.app.model.dataVersion();
        s.service.persistOverride = [] { throw AppError::internal(QStringLiteral("the disk is full")); };

        LogCapture log;
        const auto error = awaitError<BackupRestoreError>(s.service.restore(documentBytes(replacement())));

        QCOMPARE(error.kind(), BackupRestoreError::Kind::saveFailed);
        QCOMPARE(error.safetyCopyFolder(), std::optional(s.safetyFolder()));
        QVERIFY(error.localizedDescription().contains(s.safetyFolder()));
        QVERIFY(log.contains(QStringLiteral("Restore save failed after wiping the store: the disk is full")));
        // On disk, in the context and in what the views read, nothing changed.
        QCOMPARE(savedState(s), before);
        QVERIFY(!s.context().hasChanges());
        QCOMPARE(asWritten(makeBackup(s.context(), true)).entries, before.entries);
        QCOMPARE(cachedProjectNames(s), QStringList({"Site"}));
        QCOMPARE(s.app.model.caches().runningEntry()->id(), runningID);
        QVERIFY(!s.app.model.caches().runningEntry()->isDeleted());
        QVERIFY(s.app.model.pending().idle);
        QCOMPARE(s.app.model.dataVersion(), dataVersion + 1);
        QCOMPARE(BackupServiceScene::filesIn(s.safetyFolder()).size(), 1);
    }

    // The restore's records are saved, but writing them from the log into the store file fails (a
    // disk that fills as the file grows; here another program reading the file holds the log). What
    // the user is told matches what the profile then holds: a restore told as not saved leaves the
    // data as it was, one that holds the backup's data is not told as failed.
    void aRestoreToldAsNotSavedLeavesTheDataAsItWas()
    {
        BackupServiceScene s;
        populate(s);
        checkpoint(s);
        const BackupIO::Backup before = savedState(s);
        const QString path = *s.store().storeURL(s.store().registry().activeProfile());
        bool told = false;
        QVERIFY(whileAnotherProgramReads(path, [&] {
            try {
                awaitTask(s.service.restore(documentBytes(replacement())));
            } catch (const AppError &error) {
                told = true;
                qInfo().noquote() << "told:" << error.localizedDescription();
            }
        }));

        const BackupIO::Backup after = savedState(s);
        if (told) {
            QVERIFY2(after.entries == before.entries,
                     qPrintable(QStringLiteral("told the restore was not saved, the profile holds %1 entries of "
                                               "the backup's instead of its %2")
                                    .arg(after.entries.size())
                                    .arg(before.entries.size())));
            QCOMPARE(cachedProjectNames(s), QStringList({"Site"}));
        } else {
            QCOMPARE(after.entries.size(), qsizetype(1));
            QCOMPARE(cachedProjectNames(s), QStringList({"Replacement"}));
        }
    }

    // The restore's records are saved and written into the store file, but the disk refuses to
    // flush the file. What the user is told matches what the profile then holds and the views show.
    void aRestoreWhoseFlushTheDiskRefusesIsToldAsWhatTheStoreHolds_data()
    {
        QTest::addColumn<int>("systemError");
        QTest::newRow("disk full") << ENOSPC;
        QTest::newRow("the disk failing") << EIO;
    }
    void aRestoreWhoseFlushTheDiskRefusesIsToldAsWhatTheStoreHolds()
    {
        QFETCH(int, systemError);
        BackupServiceScene s;
        populate(s);
        checkpoint(s);
        const BackupIO::Backup before = savedState(s);
        const QString path = *s.store().storeURL(s.store().registry().activeProfile());
        std::optional<QString> told;
        BackupRestoreSummary summary;
        {
            const FailingFileSync refusing(QFileInfo(path).path(), systemError);
            try {
                summary = awaitTask(s.service.restore(documentBytes(replacement())));
            } catch (const AppError &error) {
                told = error.localizedDescription();
            }
        }
        const BackupIO::Backup after = savedState(s);
        const QString found = QStringLiteral("told \"%1\"; the profile holds %2 entries (%3 before), the views show %4")
                                  .arg(told.value_or(QStringLiteral("restored")))
                                  .arg(after.entries.size())
                                  .arg(before.entries.size())
                                  .arg(cachedProjectNames(s).join(QStringLiteral(", ")));
        if (told) {
            QVERIFY2(after.entries == before.entries, qPrintable(found));
            QVERIFY2(cachedProjectNames(s) == QStringList({"Site"}), qPrintable(found));
        } else {
            QVERIFY2(after.entries.size() == 1, qPrintable(found));
            QVERIFY2(cachedProjectNames(s) == QStringList({"Replacement"}), qPrintable(found));
            // Restored, but the disk may not hold it yet: the user is told so.
            QVERIFY2(summary.notYetOnDisk && !summary.notYetOnDisk->isEmpty(), qPrintable(found));
        }
    }

    // A wipe before a sync takes over is saved, but another program reading the file holds its way
    // from the log into the file. What the user is told and what the views show match the store: the
    // wipe is done, and the views show none of the data.
    void aWipeHeldUpInTheLogIsToldAsWhatTheStoreHolds()
    {
        BackupServiceScene s;
        populate(s);
        checkpoint(s);
        const BackupIO::Backup before = savedState(s);
        const QString path = *s.store().storeURL(s.store().registry().activeProfile());
        bool wiped = false;
        QVERIFY(whileAnotherProgramReads(path, [&] {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Wipe saved, but not yet written")));
            wiped = s.app.model.resetLocalData();
        }));

        const BackupIO::Backup after = savedState(s);
        QVERIFY2(wiped, qPrintable(QStringLiteral("told the wipe failed (\"%1\"), the profile holds %2 entries "
                                                  "of its %3; the views show projects %4")
                                       .arg(s.app.model.pending().errorMessage.value_or(QString()))
                                       .arg(after.entries.size())
                                       .arg(before.entries.size())
                                       .arg(cachedProjectNames(s).join(QStringLiteral(", ")))));
        QVERIFY(!s.app.model.pending().errorMessage);
        QCOMPARE(after.entries.size(), qsizetype(0));
        QCOMPARE(cachedProjectNames(s), QStringList());
    }

    // Another program reading the file holds the restore's way from the log into the file: the
    // restore is saved, and told as done with where its data are until the quit, which writes them
    // into the file.
    void aRestoreHeldUpInTheLogIsToldSoAndInTheFileAfterTheQuit()
    {
        std::optional<BackupServiceScene> scene(std::in_place);
        BackupServiceScene &s = *scene;
        populate(s);
        checkpoint(s);
        const QString path = *s.store().storeURL(s.store().registry().activeProfile());
        s.dataFolder.setAutoRemove(false);
        const auto removeFolder = qScopeGuard([folder = s.dataFolder.path()] { QDir(folder).removeRecursively(); });
        BackupRestoreSummary summary;
        QVERIFY(whileAnotherProgramReads(path, [&] {
            summary = awaitTask(s.service.restore(documentBytes(replacement())));
        }));

        QVERIFY(summary.notYetInFileAlone);
        QCOMPARE(summary.entries, qint64(1));
        QVERIFY(ManualBackupFlow::summaryText(summary).contains(
            localizedText(QStringLiteral("settings.data.restore.not_yet_in_file"), {appDisplayName()})));
        QCOMPARE(cachedProjectNames(s), QStringList({"Replacement"}));
        QCOMPARE(savedState(s).entries.size(), qsizetype(1));

        scene.reset();
        QCOMPARE(countsInTheFileAlone(path), std::optional(std::pair(qint64(1), qint64(1))));
    }

    // Another program reading the file holds the restore's way into the file: the next change once
    // that program let go writes it in; held up still at the quit, the restore stays in the log past
    // it, as told, and the next change or quit that nothing holds up writes it in, as the summary
    // says, also when that change comes at the next launch, or after a switch away and back.
    void aRestoreHeldUpInTheLogIsInTheFileAfterTheNextChangeOrQuit_data()
    {
        QTest::addColumn<bool>("quitWhileHeld");
        QTest::addColumn<bool>("changeAtNextLaunch");
        QTest::addColumn<bool>("switchWhileHeld");
        QTest::newRow("a quit held up, then a quit at the next launch") << true << false << false;
        QTest::newRow("a quit held up, then a change at the next launch") << true << true << false;
        QTest::newRow("a change once the reader let go") << false << false << false;
        QTest::newRow("a switch away held up, back, then a change") << false << false << true;
    }
    void aRestoreHeldUpInTheLogIsInTheFileAfterTheNextChangeOrQuit()
    {
        QFETCH(bool, quitWhileHeld);
        QFETCH(bool, changeAtNextLaunch);
        QFETCH(bool, switchWhileHeld);
        std::optional<BackupServiceScene> scene(std::in_place);
        populate(*scene);
        checkpoint(*scene);
        const QString path = *scene->store().storeURL(scene->store().registry().activeProfile());
        scene->dataFolder.setAutoRemove(false);
        const auto removeFolder = qScopeGuard([folder = scene->dataFolder.path()] { QDir(folder).removeRecursively(); });
        const auto before = countsInTheFileAlone(path);
        QVERIFY(before && before->first > 1);
        const auto restored = std::optional(std::pair(qint64(1), qint64(1)));
        const QUuid restoredProfile = scene->store().registry().activeID;
        QVERIFY(whileAnotherProgramReads(
            path,
            [&] {
                QVERIFY(awaitTask(scene->service.restore(documentBytes(replacement()))).notYetInFileAlone);
                if (quitWhileHeld)
                    scene.reset();
                if (switchWhileHeld) {
                    const StoreProfile away{QUuid::createUuid(), QStringLiteral("Away"), SyncProviderKind::local,
                                            sceneNow, std::nullopt};
                    scene->store().registry().profiles.append(away);
                    awaitTask(scene->store().switchToProfile(away.id));
                    // Closed while the reader still holds the log's way into the file.
                    QVERIFY(QTest::qWaitFor([&] { return scene->store().retiredContainerCount() == 0; }));
                }
            },
            true));
        if (switchWhileHeld)
            awaitTask(scene->store().switchToProfile(restoredProfile));
        QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);
        QCOMPARE(countsInTheFileAlone(path), before);

        if (quitWhileHeld) {
            // The next launch, and a change it saves or its quit.
            StoreContainer next(tevraSchemaV3(), path);
            if (changeAtNextLaunch) {
                next.mainContext().insert(StoredClient::init(QStringLiteral("Acme"), std::nullopt, QUuid::createUuid()));
                next.mainContext().save();
                QVERIFY2(countsInTheFileAlone(path) == restored,
                         "a change saved at the next launch leaves the restore in the log, not in the file");
                return;
            }
        } else {
            StoreContext &context = scene->store().context();
            context.insert(StoredClient::init(QStringLiteral("Acme"), std::nullopt, QUuid::createUuid()));
            context.save();
        }
        QCOMPARE(countsInTheFileAlone(path), restored);
    }

    // Held up so, a restore or a wipe told as done is on the disk: the log that then holds it alone,
    // which commits do not flush, is flushed first, so no power loss brings the old data back.
    void aBulkWriteHeldUpInTheLogIsOnTheDiskWhenToldDone_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::newRow("a restore") << true;
        QTest::newRow("a wipe") << false;
    }
    void aBulkWriteHeldUpInTheLogIsOnTheDiskWhenToldDone()
    {
        QFETCH(bool, restore);
        // Before the scene: only the connections opened from now on are watched.
        LogSyncWatch watch;
        BackupServiceScene s;
        populate(s);
        checkpoint(s);
        const QString path = *s.store().storeURL(s.store().registry().activeProfile());
        QVERIFY(whileAnotherProgramReads(path, [&] {
            if (restore) {
                QVERIFY(awaitTask(s.service.restore(documentBytes(replacement()))).notYetInFileAlone);
            } else {
                QTest::ignoreMessage(QtWarningMsg,
                                     QRegularExpression(QStringLiteral("Wipe saved, but not yet written")));
                QVERIFY(s.app.model.resetLocalData());
            }
            QVERIFY2(!watch.logHoldsUnflushedWrites(path), "told as done, its data in a log not flushed to the disk");
        }));
        QCOMPARE(savedState(s).entries.size(), qsizetype(restore ? 1 : 0));
    }

    // A store that failed to open runs on a stand-in in memory. A restore lands in a new store in
    // the damaged file's place, which the next launch opens, and the damaged file is kept; a restore
    // that cannot be saved leaves the damaged file where it was.
    void aRestoreOverADamagedStoreLastsBeyondTheLaunch_data()
    {
        QTest::addColumn<bool>("saveFails");
        QTest::newRow("restored into a new store") << false;
        QTest::newRow("the save fails") << true;
    }
    void aRestoreOverADamagedStoreLastsBeyondTheLaunch()
    {
        QFETCH(bool, saveFails);
        const QUuid fileID = QUuid::createUuid();
        const QByteArray garbage(8192, '\x5a');
        QString path;
        // No registry: the profile is found again from its store file, which does not open.
        BackupServiceScene s(false, {}, [&](const QString &dataFolder) {
            QDir().mkpath(dataFolder + QStringLiteral("/Stores"));
            path = dataFolder + QStringLiteral("/Stores/") + uuidUpper(fileID) + QStringLiteral(".store");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        });
        QVERIFY(s.store().openError());
        s.app.model.adoptStoreOpenError();
        s.app.project(QStringLiteral("Made in the stand-in"));
        s.app.commit();
        if (saveFails)
            s.service.persistOverride = [] { throw AppError::internal(QStringLiteral("the disk is full")); };

        BackupIO::Backup document = replacement();
        document.entries.append(document.entries.first());
        document.entries.last().spentDate = QStringLiteral("2025-01-03");
        if (saveFails) {
            const auto error = awaitError<BackupRestoreError>(s.service.restore(documentBytes(document)));
            QCOMPARE(error.kind(), BackupRestoreError::Kind::saveFailed);
            // The copy of what was added on the stand-in is not the profile's previous data.
            QCOMPARE(error.key(), QStringLiteral("backup.error.save_failed_damaged_kept"));
            QVERIFY(!error.safetyCopyFolder());
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), garbage);
            QVERIFY(!QFile::exists(path + QStringLiteral(".damaged")));
            QVERIFY(s.store().openError());
            QVERIFY(s.app.model.pending().storeRecovery);
            QCOMPARE(cachedProjectNames(s), QStringList({"Made in the stand-in"}));
            return;
        }
        const auto summary = awaitTask(s.service.restore(documentBytes(document)));

        QCOMPARE(summary, (BackupRestoreSummary{0, 1, 2, {path + QStringLiteral(".damaged")}, document.exportedAt}));
        QFile kept(path + QStringLiteral(".damaged"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), garbage);
        QVERIFY(!s.store().openError());
        QVERIFY(!s.app.model.pending().storeRecovery);
        QCOMPARE(cachedProjectNames(s), QStringList({"Replacement"}));
        // What the stand-in held is in the safety copy.
        QCOMPARE(BackupServiceScene::filesIn(s.safetyFolder()).size(), 1);
        // The file a next launch opens holds both entries.
        StoreContainer reopened(tevraSchemaV3(), path);
        QCOMPARE(reopened.mainContext().fetchCount<StoredEntry>(), qint64(2));
    }

    // A restore over a damaged store that cannot be saved leaves the damaged file where it was: that
    // file holds the user's data. The pre-restore copy holds only what the stand-in held, here
    // nothing, and is no place to send the user for "your previous data".
    void aFailedRestoreOverADamagedStoreDoesNotSendTheUserToAnEmptyCopy()
    {
        BackupServiceScene s(false, {}, writeUnreadableStore);
        s.app.model.adoptStoreOpenError();
        QVERIFY(s.app.model.storeIsStandIn());
        s.service.persistOverride = [] { throw AppError::internal(QStringLiteral("the disk is full")); };

        const auto error = awaitError<BackupRestoreError>(s.service.restore(documentBytes(replacement())));

        QCOMPARE(error.kind(), BackupRestoreError::Kind::saveFailed);
        QVERIFY(s.app.model.storeIsStandIn());
        for (const QString &copy : BackupServiceScene::filesIn(s.safetyFolder())) {
            QFile file(QDir(s.safetyFolder()).filePath(copy));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!backupHoldsRecords(BackupDocumentReader::read(file.readAll())), qPrintable(copy));
        }
        QVERIFY2(!error.localizedDescription().contains(s.safetyFolder()),
                 qPrintable(QStringLiteral("the user is sent to a copy of the empty stand-in: ")
                            + error.localizedDescription()));
    }

    // A restore whose save meets a full disk says so, and what to do, as other writes do: "could not
    // be saved" alone sends the user to try again into the same full disk.
    void aRestoreOnAFullDiskSaysTheDiskIsFull_data()
    {
        QTest::addColumn<bool>("overStandIn");
        QTest::newRow("over a damaged store") << true;
        QTest::newRow("over a store that opened") << false;
    }
    void aRestoreOnAFullDiskSaysTheDiskIsFull()
    {
        QFETCH(bool, overStandIn);
        std::optional<BackupServiceScene> scene;
        if (overStandIn) {
            scene.emplace(false, LaunchEnvironment{}, writeUnreadableStore);
            scene->app.model.adoptStoreOpenError();
            QVERIFY(scene->app.model.storeIsStandIn());
        } else {
            scene.emplace();
            populate(*scene);
        }
        BackupServiceScene &s = *scene;
        s.service.persistOverride = [] {
            throw StoreError(QStringLiteral("Writing the log into the store file failed: database or disk is full"),
                             SQLITE_FULL);
        };

        const auto error = awaitError<BackupRestoreError>(s.service.restore(documentBytes(replacement())));

        QCOMPARE(error.kind(), BackupRestoreError::Kind::saveFailed);
        QVERIFY2(error.localizedDescription().contains(localizedText(QStringLiteral("store.error.in_use.full"))),
                 qPrintable(error.localizedDescription()));
    }

    // A restore refused because no new store could take the damaged one's place tells why as a
    // sentence of its own, whether or not the cause came with its full stop.
    void aRefusedRestoreTellsWhyAsASentenceOfItsOwn_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("told");
        const QString full = localizedText(QStringLiteral("store.error.in_use.full"));
        QTest::newRow("a sentence") << full << full;
        const QString aside = localizedText(QStringLiteral("store.error.set_aside"),
                                            {QStringLiteral("Work.store"), QStringLiteral("the disk is full")});
        QTest::newRow("without its full stop") << aside << aside + QLatin1Char('.');
    }
    void aRefusedRestoreTellsWhyAsASentenceOfItsOwn()
    {
        QFETCH(QString, reason);
        QFETCH(QString, told);
        const QString text = BackupRestoreError::damagedStoreNotReplaced(reason).localizedDescription();
        QVERIFY2(text.contains(QStringLiteral(". ") + told + QLatin1Char(' ')), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral(".)")) && !text.contains(QStringLiteral("..")), qPrintable(text));
    }

    // The profile on its stand-in is left out of every automatic run until its data can be opened: a
    // failure kept for it promises no try at the next run, and goes as soon as a restore opens the
    // profile again. Another profile's failure is told as ever.
    void aBackupFailureKeptOnTheStandInIsToldTrueUntilARestoreMendsIt_data()
    {
        QTest::addColumn<bool>("otherFailed");
        QTest::newRow("the stand-in's alone") << false;
        QTest::newRow("beside another profile's") << true;
    }
    void aBackupFailureKeptOnTheStandInIsToldTrueUntilARestoreMendsIt()
    {
        QFETCH(bool, otherFailed);
        BackupServiceScene s(false, {}, writeUnreadableStore);
        s.app.model.adoptStoreOpenError();
        QVERIFY(s.app.model.storeIsStandIn());
        const StoreProfile other{QUuid::createUuid(), QStringLiteral("Other"), SyncProviderKind::local, sceneNow,
                                 std::nullopt};
        s.store().registry().profiles.append(other);
        QStringList failed{uuidUpper(s.activeID())};
        if (otherFailed)
            failed << uuidUpper(other.id);
        s.app.prefs.setLastAutomaticBackupFailedProfileIDs(failed);
        s.app.prefs.setLastAutomaticBackupFailedAt(sceneNow.addDays(-1));
        DataSettingsModel data(s.app.model, s.service);
        const QString standInLine =
            localizedText(QStringLiteral("settings.data.automatic_backup_failed.stand_in"),
                          {QLocale().quoteString(s.store().registry().activeProfile().name), appDisplayName()});
        const QString otherLine = localizedText(QStringLiteral("settings.data.automatic_backup_failed.named"),
                                                {QLocale().quoteString(other.name), appDisplayName()});
        QVERIFY(data.showsFailure());
        QCOMPARE(data.failureText(), otherFailed ? otherLine + QLatin1Char(' ') + standInLine : standInLine);

        QSignalSpy changed(&data, &DataSettingsModel::changed);
        awaitTask(s.service.restore(documentBytes(replacement())));
        QVERIFY(!s.app.model.storeIsStandIn());
        QVERIFY(!changed.isEmpty());
        QCOMPARE(data.showsFailure(), otherFailed);
        if (otherFailed)
            QCOMPARE(data.failureText(), otherLine);
    }

    // A store damaged inside opens, but the restore's copy of it or its wipe meets the damage: the
    // file goes aside as one that did not open, kept byte for byte beside the new store the backup
    // goes into.
    void aRestoreOverAStoreDamagedInsideKeepsItByteForByte_data()
    {
        QTest::addColumn<QString>("damagedPage");
        QTest::newRow("the projects: the copy fails") << QStringLiteral("StoredProject");
        QTest::newRow("entries by day: the week's read fails") << QStringLiteral("StoredEntry_spentDate_startedAt");
        QTest::newRow("entries by project: the wipe fails") << QStringLiteral("StoredEntry_project_spentDate_startedAt");
    }
    void aRestoreOverAStoreDamagedInsideKeepsItByteForByte()
    {
        QFETCH(QString, damagedPage);
        QString path;
        QByteArray damaged;
        BackupServiceScene s(false, {}, [&](const QString &dataFolder) {
            const DamagedStore written = writeDamagedStore(dataFolder, damagedPage);
            path = written.path;
            damaged = written.bytes;
        });

        LogCapture log;
        const auto summary = awaitTask(s.service.restore(documentBytes(replacement())));

        // The companions the damaged store was opened with are kept beside it too.
        QCOMPARE((BackupRestoreSummary{summary.clients, summary.projects, summary.entries, {}}),
                 (BackupRestoreSummary{0, 1, 1, {}}));
        QCOMPARE(summary.damagedFilesKept.value(0), path + QStringLiteral(".damaged"));
        QCOMPARE(StoreFileDamage::fileBytes(path + QStringLiteral(".damaged")), damaged);
        QVERIFY(log.contains(QStringLiteral("Store failed to open for profile ") + uuidUpper(s.activeID())));
        QVERIFY(!s.store().openError());
        QVERIFY(!s.app.model.pending().storeRecovery);
        QCOMPARE(cachedProjectNames(s), QStringList({"Replacement"}));
        StoreContainer reopened(tevraSchemaV3(), path);
        QCOMPARE(reopened.mainContext().fetchCount<StoredEntry>(), qint64(1));
    }

    // A profile synced with the own server runs on a local stand-in once its store fails to open, so
    // the restore the connection otherwise locks is offered. The restored store knows nothing of what
    // the feed brought since the backup, nor of what it deleted: taken up again where the feed had
    // got to, the connection never brings those back. The restore is refused as while connected, or
    // it leaves the profile disconnected, or its feed starts over.
    void aRestoreOverTheStandInOfASyncedProfileDoesNotResumeTheFeed()
    {
        BackupServiceScene s(false, {}, writeUnreadableStore);
        QVERIFY(s.store().openError());
        s.app.model.adoptStoreOpenError();
        const SyncConfig config{s.activeID()};
        config.setBaseURL(QUrl(QStringLiteral("https://sync.test")));
        awaitTask(config.setToken(QStringLiteral("token")));
        config.setCursor(QStringLiteral("feed-41"));
        s.store().setProfileKind(SyncProviderKind::tevraServer, s.activeID());
        QVERIFY(config.hasServerConnection());

        try {
            awaitTask(s.service.restore(documentBytes(replacement())));
        } catch (const AppError &) {
            return;
        }
        QVERIFY(!s.store().openError());
        QVERIFY2(!config.hasServerConnection() || !config.cursor(),
                 qPrintable(QStringLiteral("restored, still connected, the feed resumes at ")
                            + config.cursor().value_or(QString())));
    }

    // The same restore, then the next sync: the profile ends as the server holds it. What the server
    // got since the backup (a new entry, a changed one, a deletion) reaches the restored store and
    // is not pushed over by the older restored values; what only the backup held goes to the server.
    // Nothing is shown as refused.
    void aRestoreOverTheStandInOfASyncedProfileEndsSyncedWithTheServer()
    {
        BackupServiceScene s(false, {}, writeUnreadableStore);
        QVERIFY(s.store().openError());
        s.app.model.adoptStoreOpenError();
        FakeSyncServer server;
        server.pairProfile(s.activeID());
        s.store().setProfileKind(SyncProviderKind::tevraServer, s.activeID());
        s.app.model.copyRegistry();

        const QJsonObject changed = FakeSyncServer::remoteEntry(QStringLiteral("planned"));
        const QJsonObject dropped = FakeSyncServer::remoteEntry(QStringLiteral("dropped later"));
        server.serverUpsert(QStringLiteral("entry"), changed);
        server.serverUpsert(QStringLiteral("entry"), dropped);
        BackupIO::Backup backup;
        backup.exportedAt = sceneNow;
        backup.entries = {serverFormEntry(changed), serverFormEntry(dropped),
                          serverFormEntry(FakeSyncServer::remoteEntry(QStringLiteral("only in the backup")))};
        QJsonObject done = changed;
        done.insert("notes", QStringLiteral("planned, then done"));
        server.serverUpsert(QStringLiteral("entry"), done);
        server.serverUpsert(QStringLiteral("entry"), FakeSyncServer::remoteEntry(QStringLiteral("added elsewhere")));
        server.serverDelete(QStringLiteral("entry"), dropped.value("id").toString());
        // The feed had been read to its end before the store was damaged.
        SyncConfig{s.activeID()}.setCursor(
            QString::fromLatin1(QStringLiteral("rev:%1").arg(server.revision()).toUtf8().toBase64()));

        QNetworkAccessManager session;
        TevraServerSyncProvider::Options options;
        options.session = &session;
        options.debounceDelay = std::chrono::minutes(10);
        SyncModel sync(s.app.model, {{SyncProviderKind::tevraServer, TevraServerSyncProvider::factory(options)}},
                       nullptr);
        s.app.model.setSync(&sync);
        const auto unbind = qScopeGuard([&s] { s.app.model.setSync(nullptr); });
        QCOMPARE(sync.provider().kind(), SyncProviderKind::local);

        const BackupRestoreSummary summary = awaitTask(s.service.restore(documentBytes(backup)));
        QVERIFY(ManualBackupFlow::summaryText(summary).contains(
            localizedText(QStringLiteral("settings.data.restore.server_read_again"))));
        QCOMPARE(sync.provider().kind(), SyncProviderKind::tevraServer);
        sync.provider().syncNow();
        QTRY_VERIFY_WITH_TIMEOUT(sync.provider().lastSyncedAt().has_value() && !sync.provider().isSyncing(), 30000);

        QCOMPARE(sync.provider().lastError(), std::nullopt);
        QCOMPARE(server.differences(s.context()), QStringList());
        QCOMPARE(FakeSyncServer::dirtyRows(s.context()), QStringList());
        QStringList notes;
        for (const auto &entry : s.context().fetch<StoredEntry>())
            notes.append(entry->notes().value_or(QString()));
        notes.sort();
        QCOMPARE(notes, QStringList({QStringLiteral("added elsewhere"), QStringLiteral("only in the backup"),
                                     QStringLiteral("planned, then done")}));
        QVERIFY(server.record(QStringLiteral("entry"), dropped.value("id").toString())->deleted);
    }

    // A profile synced with Harvest restored over its stand-in: its connection and the links of its
    // entries to Harvest's were in the damaged store. The restored entries are Harvest's own: no sync
    // sends them to Harvest again as new ones, and the user is told to connect the account again.
    void aRestoreOverTheStandInOfAHarvestProfileSendsNoEntryTwice()
    {
        BackupServiceScene s(false, {}, writeUnreadableStore);
        QVERIFY(s.store().openError());
        s.app.model.adoptStoreOpenError();
        FakeHarvestServer harvest;
        harvest.addAssignment(10, QStringLiteral("Website"), 20, QStringLiteral("Design"));
        harvest.addEntry(harvest.entry(10, 20, QStringLiteral("2025-06-14"), QStringLiteral("9:00am"),
                                       QStringLiteral("10:00am"), QStringLiteral("Plan")));
        QCOMPARE(awaitTask(HarvestConfig{s.activeID()}.setToken(harvest.token)), 0);
        s.store().setProfileKind(SyncProviderKind::harvest, s.activeID());
        s.app.model.copyRegistry();
        BackupIO::Backup backup;
        backup.exportedAt = sceneNow;
        BackupIO::Entry pulled;
        pulled.id = QUuid::createUuid();
        pulled.spentDate = QStringLiteral("2025-06-14");
        pulled.startedAt = QDateTime(QDate(2025, 6, 14), QTime(9, 0), Qt::UTC);
        pulled.endedAt = pulled.startedAt->addSecs(3600);
        pulled.seconds = 3600;
        pulled.notes = QStringLiteral("Plan");
        pulled.projectName = QStringLiteral("Website");
        pulled.taskName = QStringLiteral("Design");
        backup.entries = {pulled};

        QNetworkAccessManager session;
        SyncModel sync(s.app.model,
                       {{SyncProviderKind::harvest, HarvestSyncProvider::factory(harvest.makeAPI(&session))}}, nullptr);
        s.app.model.setSync(&sync);
        const auto unbind = qScopeGuard([&s] { s.app.model.setSync(nullptr); });

        awaitTask(s.service.restore(documentBytes(backup)));
        QCOMPARE(sync.provider().kind(), SyncProviderKind::harvest);
        for (int pass = 0; pass < 2; ++pass) {
            const qsizetype before = harvest.requests().size();
            sync.provider().syncNow();
            QTRY_VERIFY_WITH_TIMEOUT(harvest.requests().size() > before || sync.provider().lastError(), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(!sync.provider().isSyncing(), 30000);
        }
        QCOMPARE(harvest.entries().size(), 1);
        QCOMPARE(s.context().fetchCount<StoredEntry>(), qint64(1));
        QCOMPARE(sync.provider().lastError(),
                 HarvestSyncError(HarvestSyncError::Case::missingConnection).localizedDescription());
    }

    // A backup holds no settings: a restore over a store damaged inside brings the entries back into
    // a new file, and the profile's goals, read from the damaged file before, must come along rather
    // than fall back to the defaults without a word.
    void aRestoreOverADamagedStoreKeepsTheProfilesGoals_data()
    {
        QTest::addColumn<QString>("damagedPage");
        QTest::addColumn<bool>("noted");
        QTest::newRow("the projects: found by the restore's copy") << QStringLiteral("StoredProject") << false;
        QTest::newRow("entries by project: found by the wipe")
            << QStringLiteral("StoredEntry_project_spentDate_startedAt") << false;
        QTest::newRow("found before: the launch stands in at once") << QStringLiteral("StoredProject") << true;
    }
    void aRestoreOverADamagedStoreKeepsTheProfilesGoals()
    {
        QFETCH(QString, damagedPage);
        QFETCH(bool, noted);
        QString path;
        BackupServiceScene s(false, {}, [&](const QString &dataFolder) {
            path = writeDamagedStore(dataFolder, damagedPage).path;
            if (noted)
                StoreDamageNote::write(path, QStringLiteral("database disk image is malformed"));
        });
        QCOMPARE(s.app.model.storeIsStandIn(), noted);
        // As the launch does once the services exist.
        s.app.model.applyActiveProfileSettings();
        QCOMPARE(s.app.model.prefs().weeklyGoalHours(), 20.0);
        QCOMPARE(s.app.model.prefs().workDaysPerWeek(), 4);

        const auto summary = awaitTask(s.service.restore(documentBytes(replacement())));

        QCOMPARE(summary.damagedFilesKept.value(0), path + QStringLiteral(".damaged"));
        QVERIFY(summary.settingsCarried);
        QCOMPARE(s.app.model.prefs().weeklyGoalHours(), 20.0);
        QCOMPARE(s.app.model.prefs().workDaysPerWeek(), 4);
        StoreContainer reopened(tevraSchemaV3(), path);
        const auto settings = reopened.mainContext().fetch<StoredProfileSettings>();
        QCOMPARE(settings.size(), std::size_t(1));
        QCOMPARE(settings.front()->weeklyGoalHours(), 20.0);
    }

    // A launch into a store whose settings cannot be read either gives the stand-in the defaults: a
    // restore then carries a weekly goal the user never set, and the summary must still ask them to
    // check it.
    void aRestoreCarryingDefaultGoalsStillAsksToCheckThem_data()
    {
        QTest::addColumn<QString>("damagedPage");
        // A value of the settings the damage emptied, the rest of their record read.
        QTest::addColumn<QString>("lostValue");
        QTest::newRow("the settings' page damaged") << QStringLiteral("StoredProfileSettings") << QString();
        QTest::newRow("the whole file unreadable") << QString() << QString();
        QTest::newRow("the goal's value lost") << QStringLiteral("StoredProject") << QStringLiteral("weeklyGoalHours");
        QTest::newRow("the working days' value lost")
            << QStringLiteral("StoredProject") << QStringLiteral("workDaysPerWeek");
    }
    void aRestoreCarryingDefaultGoalsStillAsksToCheckThem()
    {
        QFETCH(QString, damagedPage);
        QFETCH(QString, lostValue);
        BackupServiceScene s(false, {}, [&](const QString &dataFolder) {
            if (damagedPage.isEmpty()) {
                writeUnreadableStore(dataFolder);
                return;
            }
            const QString path = writeDamagedStore(dataFolder, damagedPage).path;
            if (!lostValue.isEmpty())
                StoreFileDamage::emptyField(path, QStringLiteral("StoredProfileSettings"), lostValue);
            StoreDamageNote::write(path, QStringLiteral("database disk image is malformed"));
        });
        QVERIFY(s.app.model.storeIsStandIn());
        s.app.model.adoptStoreOpenError();
        s.app.model.applyActiveProfileSettings();

        const auto summary = awaitTask(s.service.restore(documentBytes(replacement())));

        const bool usersOwn =
            s.app.model.prefs().weeklyGoalHours() == 20.0 && s.app.model.prefs().workDaysPerWeek() == 4;
        QVERIFY2(usersOwn || !summary.settingsCarried,
                 qPrintable(QStringLiteral("the goal is now %1 h over %2 days, and the summary does not ask to check it")
                                .arg(s.app.model.prefs().weeklyGoalHours())
                                .arg(s.app.model.prefs().workDaysPerWeek())));
    }

    // A restore that cannot be saved over a store cut to nothing, or gone, must not send the user to
    // that file for their data: it holds none, and the backups hold them.
    void aFailedRestoreOverAnEmptiedStoreDoesNotSayTheDataAreInIt_data()
    {
        QTest::addColumn<EmptiedStoreLaunch::Emptying>("emptying");
        QTest::newRow("cut to 0 bytes") << EmptiedStoreLaunch::Emptying::cut;
        QTest::newRow("removed") << EmptiedStoreLaunch::Emptying::removed;
        QTest::newRow("every table dropped") << EmptiedStoreLaunch::Emptying::tablesDropped;
    }
    void aFailedRestoreOverAnEmptiedStoreDoesNotSayTheDataAreInIt()
    {
        QFETCH(EmptiedStoreLaunch::Emptying, emptying);
        const bool removed = emptying == EmptiedStoreLaunch::Emptying::removed;
        EmptiedStoreLaunch launch(emptying);
        QVERIFY(launch.prepared.emptied);
        const QString &path = launch.path;
        BackupService &service = launch.service;
        QVERIFY(launch.app.model.storeIsStandIn());
        launch.app.model.adoptStoreOpenError();
        service.persistOverride = [] { throw AppError::internal(QStringLiteral("the disk is full")); };

        const auto error = awaitError<BackupRestoreError>(service.restore(documentBytes(replacement())));

        QCOMPARE(QFileInfo::exists(path), !removed);
        if (emptying == EmptiedStoreLaunch::Emptying::cut)
            QCOMPARE(QFileInfo(path).size(), qint64(0));
        QVERIFY2(error.key() == QStringLiteral("backup.error.save_failed_emptied_kept"),
                 qPrintable(QStringLiteral("told: %1").arg(error.localizedDescription())));
    }

    // A restore over a store cut to nothing sends the user to no file for what was entered after the
    // backup: the kept file holds nothing.
    void aRestoreOverAnEmptiedStoreSendsTheUserToNoFile_data() { aFailedRestoreOverAnEmptiedStoreDoesNotSayTheDataAreInIt_data(); }
    void aRestoreOverAnEmptiedStoreSendsTheUserToNoFile()
    {
        QFETCH(EmptiedStoreLaunch::Emptying, emptying);
        EmptiedStoreLaunch launch(emptying);
        QVERIFY(launch.prepared.emptied);
        QVERIFY(launch.app.model.storeIsStandIn());
        launch.app.model.adoptStoreOpenError();

        const auto summary = awaitTask(launch.service.restore(documentBytes(replacement())));

        QVERIFY(!launch.app.model.storeIsStandIn());
        const QString told = ManualBackupFlow::summaryText(summary);
        QVERIFY2(!told.contains(QStringLiteral(".damaged")), qPrintable(told));
    }

    // A store file cut to nothing beside the log a kill left holding its data: a restore that names a
    // kept file for what was entered after the backup names one that holds it, not the empty file.
    void aRestoreOverAStoreCutBesideItsLogNamesNoEmptyFile()
    {
        EmptiedStoreLaunch launch(EmptiedStoreLaunch::Emptying::cutBesideLog);
        QVERIFY(launch.prepared.emptied);
        QVERIFY(launch.app.model.storeIsStandIn());
        launch.app.model.adoptStoreOpenError();

        const auto summary = awaitTask(launch.service.restore(documentBytes(replacement())));

        QVERIFY(!launch.app.model.storeIsStandIn());
        const QString told = ManualBackupFlow::summaryText(summary);
        bool holderNamed = false;
        for (const QString &kept : summary.damagedFilesKept) {
            if (told.contains(kept))
                QVERIFY2(QFileInfo(kept).size() > 0,
                         qPrintable(QStringLiteral("%1 holds nothing; told: %2").arg(kept, told)));
            holderNamed = holderNamed || (told.contains(kept) && QFileInfo(kept).size() > 0);
        }
        // The log holds what was entered after the backup: the user is sent there.
        QVERIFY2(holderNamed, qPrintable(told));
    }

    // An earlier restore kept the damaged file and its log beside the store, and told the user where
    // entries made after its backup could be read. The store is later cut to nothing beside its log:
    // the launch and the restore over it keep that earlier log as it was.
    void aStoreCutBesideItsLogKeepsTheLogAnEarlierRestoreKept()
    {
        QString earlierLog;
        QByteArray earlierBytes;
        EmptiedStoreLaunch launch(EmptiedStoreLaunch::Emptying::cutBesideLog, [&](const QString &path) {
            // As a restore sets a damaged file and its log aside.
            earlierBytes = StoreFileDamage::committedLog(path, QStringLiteral("DELETE FROM \"StoredEntry\""));
            QVERIFY(QFile::copy(path, path + QStringLiteral(".damaged")));
            earlierLog = path + QStringLiteral("-wal.damaged");
            QFile log(earlierLog);
            QVERIFY(log.open(QIODevice::WriteOnly) && log.write(earlierBytes) == earlierBytes.size());
        });
        QVERIFY(launch.prepared.emptied);
        QVERIFY(!earlierBytes.isEmpty());
        QVERIFY(launch.app.model.storeIsStandIn());
        // What is wrong with the earlier log, or nothing.
        const auto changed = [&](const char *when) {
            QFile log(earlierLog);
            const QByteArray now = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
            if (now == earlierBytes)
                return QString();
            return QStringLiteral("%1: the log kept as %2 by the earlier restore now holds %3 bytes, not its own %4")
                .arg(QLatin1String(when), earlierLog)
                .arg(now.size())
                .arg(earlierBytes.size());
        };
        const QString afterLaunch = changed("after the launch");
        QVERIFY2(afterLaunch.isEmpty(), qPrintable(afterLaunch));
        launch.app.model.adoptStoreOpenError();

        const auto summary = awaitTask(launch.service.restore(documentBytes(replacement())));

        QVERIFY(!launch.app.model.storeIsStandIn());
        const QString afterRestore = changed("after the restore");
        QVERIFY2(afterRestore.isEmpty(), qPrintable(afterRestore));
        QVERIFY2(!summary.damagedFilesKept.contains(earlierLog), qPrintable(ManualBackupFlow::summaryText(summary)));
    }

    // An earlier restore over a store cut beside its log wrote that log's data out as a store of its
    // own; the user cleared the piles of log copies and kept those stores. The store is cut beside its
    // log again: the launch and the restore keep every store written out earlier as it was.
    void aStoreCutBesideItsLogKeepsTheStoresAnEarlierRestoreWroteOut()
    {
        QMap<QString, QByteArray> earlier;
        EmptiedStoreLaunch launch(EmptiedStoreLaunch::Emptying::cutBesideLog, [&](const QString &path) {
            for (const QString &suffix : {QStringLiteral(".damaged"), QStringLiteral(".damaged-2"),
                                          QStringLiteral(".damaged-3")}) {
                const QString kept = path + QStringLiteral("-wal") + suffix + QStringLiteral(".store");
                QVERIFY(QFile::copy(path, kept));
                earlier.insert(kept, StoreFileDamage::fileBytes(kept));
            }
        });
        QVERIFY(launch.prepared.emptied);
        QVERIFY(launch.app.model.storeIsStandIn());
        launch.app.model.adoptStoreOpenError();

        const auto summary = awaitTask(launch.service.restore(documentBytes(replacement())));

        QVERIFY(!launch.app.model.storeIsStandIn());
        for (auto kept = earlier.cbegin(); kept != earlier.cend(); ++kept)
            QVERIFY2(StoreFileDamage::fileBytes(kept.key()) == kept.value(),
                     qPrintable(QStringLiteral("%1, written out by an earlier restore, now holds %2 bytes, not its "
                                               "own %3; told: %4")
                                    .arg(kept.key())
                                    .arg(QFileInfo(kept.key()).size())
                                    .arg(kept.value().size())
                                    .arg(ManualBackupFlow::summaryText(summary))));
    }

    // A store cut to nothing beside a log that is no whole store alone: one holding only its last
    // change, as a checkpoint leaves it, or every page of a file whose tables were dropped. The
    // restore's summary does not tell the user that log held all of the data, nor names a store
    // written out of it.
    void aRestoreOverAStoreCutBesideAPartOfItsDataDoesNotSayTheLogHeldItAll_data()
    {
        QTest::addColumn<bool>("tablesDropped");
        QTest::addColumn<bool>("temporaryFolderGone");
        QTest::newRow("a log of its last change") << false << false;
        QTest::newRow("every page, no table") << true << false;
        // No copy of the log can be opened to read its tables: its frames tell it is no whole store.
        QTest::newRow("a log of its last change, no temporary folder") << false << true;
    }
    void aRestoreOverAStoreCutBesideAPartOfItsDataDoesNotSayTheLogHeldItAll()
    {
        QFETCH(bool, tablesDropped);
        QFETCH(bool, temporaryFolderGone);
        QByteArray partLog;
        EmptiedStoreLaunch launch(
            EmptiedStoreLaunch::Emptying::cutBesideLog,
            [&](const QString &path) {
                if (tablesDropped)
                    QVERIFY(EmptiedStoreLaunch::dropAllTables(path));
                else
                    partLog =
                        StoreFileDamage::committedLog(path, QStringLiteral("UPDATE StoredEntry SET notes = 'later'"));
            },
            [&](const QString &path) {
                if (tablesDropped)
                    return;
                QFile log(path + QStringLiteral("-wal"));
                QVERIFY(log.open(QIODevice::WriteOnly) && log.write(partLog) == partLog.size());
            });
        QVERIFY(launch.prepared.emptied);
        QVERIFY(tablesDropped || !partLog.isEmpty());
        QVERIFY(launch.app.model.storeIsStandIn());
        launch.app.model.adoptStoreOpenError();
        std::optional<NoTemporaryFolder> noTemporaryFolder;
        if (temporaryFolderGone) {
            noTemporaryFolder.emplace(launch.prepared.folder);
            QVERIFY(noTemporaryFolder->made());
        }

        const auto summary = awaitTask(launch.service.restore(documentBytes(replacement())));
        noTemporaryFolder.reset();

        QVERIFY(!launch.app.model.storeIsStandIn());
        const QString told = ManualBackupFlow::summaryText(summary);
        const QString log = launch.path + QStringLiteral("-wal.damaged-2");
        QVERIFY2(
            !told.contains(QRegularExpression(QStringLiteral("\\ball\\b"), QRegularExpression::CaseInsensitiveOption))
                && summary.damagedLogHeldPart && !summary.damagedDataInLogAlone,
            qPrintable(QStringLiteral("the log held %1 bytes; told: %2").arg(QFileInfo(log).size()).arg(told)));
        QCOMPARE(summary.damagedFilesKept.value(0), log);
        QVERIFY2(told.contains(log), qPrintable(told));
        QVERIFY(!QFile::exists(StoreCoordinator::storeWrittenOutOf(log)));
    }

    // The system's folder for temporary files is gone (or full) as the user restores over a store cut
    // to nothing beside its log, which holds the whole store. However the log is kept, the summary does
    // not tell the user it holds only some of the changes and cannot be opened alone.
    void aRestoreThatCouldNotWriteOutAWholeLogDoesNotSayItHoldsPart()
    {
        EmptiedStoreLaunch launch(EmptiedStoreLaunch::Emptying::cutBesideLog);
        QVERIFY(launch.prepared.emptied);
        QVERIFY(launch.app.model.storeIsStandIn());
        launch.app.model.adoptStoreOpenError();
        std::optional<NoTemporaryFolder> noTemporaryFolder(std::in_place, launch.prepared.folder);
        QVERIFY(noTemporaryFolder->made());

        const auto summary = awaitTask(launch.service.restore(documentBytes(replacement())));
        noTemporaryFolder.reset();
        QVERIFY(!launch.app.model.storeIsStandIn());
        const QString told = ManualBackupFlow::summaryText(summary);
        QVERIFY2(!summary.damagedLogHeldPart && !told.contains(QStringLiteral("only some")),
                 qPrintable(QStringLiteral("the log held the whole store; told: %1").arg(told)));
        // What is true instead: the log is kept whole, named, with the data in it, and why it was not
        // written out as a store of its own.
        const QString log = summary.damagedFilesKept.value(0);
        QVERIFY2(log.startsWith(launch.path + QStringLiteral("-wal.damaged")), qPrintable(log));
        QVERIFY(QFileInfo(log).size() > 0);
        QVERIFY(!QFile::exists(StoreCoordinator::storeWrittenOutOf(log)));
        QCOMPARE(summary.damagedLogNotWrittenOut,
                 std::optional(localizedText(QStringLiteral("store.error.log_as_store.no_working_copy"))));
        QVERIFY2(told.contains(log) && told.contains(*summary.damagedLogNotWrittenOut), qPrintable(told));
    }

    // The store a restore writes out of the log that held all of a store's data opens alone in the
    // engine, holding every table of that store, row for row.
    void theStoreWrittenOutOfALogHoldsEveryTable_data()
    {
        QTest::addColumn<EmptiedStoreLaunch::Emptying>("emptying");
        QTest::newRow("cut to nothing") << EmptiedStoreLaunch::Emptying::cutBesideLog;
        QTest::newRow("gone") << EmptiedStoreLaunch::Emptying::removedBesideLog;
    }
    void theStoreWrittenOutOfALogHoldsEveryTable()
    {
        QFETCH(EmptiedStoreLaunch::Emptying, emptying);
        // "table: rows" for each table of the store at `path`, opened alone.
        const auto tables = [](const QString &path) {
            QStringList counts;
            const QString connection = QStringLiteral("counting ") + path;
            {
                QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
                database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
                database.setDatabaseName(path);
                QStringList names;
                if (database.open()) {
                    QSqlQuery query(database);
                    query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
                    while (query.next())
                        names << query.value(0).toString();
                    for (const QString &name : std::as_const(names)) {
                        query.exec(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(name));
                        counts << QStringLiteral("%1: %2").arg(name).arg(query.next() ? query.value(0).toInt() : -1);
                    }
                }
                database.close();
            }
            QSqlDatabase::removeDatabase(connection);
            return counts;
        };
        QStringList before;
        EmptiedStoreLaunch launch(emptying, [&](const QString &path) { before = tables(path); });
        QVERIFY(launch.prepared.emptied);
        QVERIFY(before.contains(QStringLiteral("StoredEntry: 3")));
        launch.app.model.adoptStoreOpenError();

        const auto summary = awaitTask(launch.service.restore(documentBytes(replacement())));

        const QString told = ManualBackupFlow::summaryText(summary);
        const auto written = std::find_if(summary.damagedFilesKept.begin(), summary.damagedFilesKept.end(),
                                          [](const QString &kept) { return kept.endsWith(QStringLiteral(".store")); });
        QVERIFY2(written != summary.damagedFilesKept.end(), qPrintable(told));
        QVERIFY2(told.contains(*written), qPrintable(told));
        QCOMPARE(tables(*written), before);
    }

    // The store a restore writes out of the log that held all of a store's data is a store file, which
    // the engine opens alone: the summary naming it does not call it the data file's log.
    void aRestoreSummaryDoesNotCallTheStoreWrittenOutALog()
    {
        EmptiedStoreLaunch launch(EmptiedStoreLaunch::Emptying::cutBesideLog);
        QVERIFY(launch.prepared.emptied);
        launch.app.model.adoptStoreOpenError();

        const auto summary = awaitTask(launch.service.restore(documentBytes(replacement())));

        const QString told = ManualBackupFlow::summaryText(summary);
        const auto written = std::find_if(summary.damagedFilesKept.begin(), summary.damagedFilesKept.end(),
                                          [](const QString &kept) { return kept.endsWith(QStringLiteral(".store")); });
        QVERIFY2(written != summary.damagedFilesKept.end(), qPrintable(told));
        const QRegularExpression calledALog(QStringLiteral("log[^.]*kept as ")
                                            + QRegularExpression::escape(*written));
        QVERIFY2(!calledALog.match(told).hasMatch(), qPrintable(QStringLiteral("told: %1").arg(told)));
    }

    // The log a restore names, saying entries made after the backup may still be read from it, opens
    // with them: alone as a store file, or put back as the log of the empty file kept beside it.
    void theLogARestoreNamesCanBeReadForTheEntriesInIt()
    {
        EmptiedStoreLaunch launch(EmptiedStoreLaunch::Emptying::cutBesideLog);
        QVERIFY(launch.prepared.emptied);
        QVERIFY(launch.app.model.storeIsStandIn());
        launch.app.model.adoptStoreOpenError();

        const auto summary = awaitTask(launch.service.restore(documentBytes(replacement())));

        QVERIFY(summary.damagedDataInLogAlone);
        const QString told = ManualBackupFlow::summaryText(summary);
        const QString log = summary.damagedFilesKept.first();
        const auto keptMain = std::find_if(summary.damagedFilesKept.begin(), summary.damagedFilesKept.end(),
                                           [&](const QString &kept) { return !kept.contains(QStringLiteral("-wal")); });
        // The entries a copy of `main` (none: the log alone) with a copy of `log` beside it holds, -1 when
        // it does not open as a store.
        const auto entriesIn = [](const QString &main, const QString &withLog) {
            QTemporaryDir folder;
            const QString copy = folder.path() + QStringLiteral("/store");
            if (!QFile::copy(main, copy)
                || (!withLog.isEmpty() && !QFile::copy(withLog, copy + QStringLiteral("-wal"))))
                return -1;
            const QString connection = QStringLiteral("reading ") + copy;
            int entries = -1;
            {
                QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
                database.setDatabaseName(copy);
                QSqlQuery query(database);
                if (database.open() && query.exec(QStringLiteral("SELECT count(*) FROM \"StoredEntry\""))
                    && query.next())
                    entries = query.value(0).toInt();
                query.finish();
                database.close();
            }
            QSqlDatabase::removeDatabase(connection);
            return entries;
        };
        const int alone = entriesIn(log, {});
        const int besideKept = keptMain != summary.damagedFilesKept.end() ? entriesIn(*keptMain, log) : -1;
        QVERIFY2(
            alone > 0 || besideKept > 0,
            qPrintable(QStringLiteral("told: %1\nentries read from %2 alone: %3, as the log of %4: %5")
                           .arg(told, log)
                           .arg(alone)
                           .arg(keptMain != summary.damagedFilesKept.end() ? *keptMain : QStringLiteral("no kept file"))
                           .arg(besideKept)));
    }

    // A store file gone from beside the log holding its data: the restore's summary does not tell the
    // user it was empty.
    void aRestoreOverAStoreGoneBesideItsLogDoesNotCallItEmpty()
    {
        EmptiedStoreLaunch launch(EmptiedStoreLaunch::Emptying::removedBesideLog);
        QVERIFY(launch.prepared.emptied);
        QVERIFY(launch.app.model.storeIsStandIn());
        launch.app.model.adoptStoreOpenError();

        const auto summary = awaitTask(launch.service.restore(documentBytes(replacement())));

        QVERIFY(!launch.app.model.storeIsStandIn());
        QVERIFY(!QFileInfo::exists(launch.path + QStringLiteral(".damaged")));
        const QString told = ManualBackupFlow::summaryText(summary);
        QVERIFY2(!told.contains(QStringLiteral("was empty")), qPrintable(QStringLiteral("told: %1").arg(told)));
    }

    // A store found damaged in its projects' page beside the log a kill left holding a later change of
    // the entries: the file a restore names for what was entered after the backup, opened as it is kept,
    // holds that change.
    void theDamagedFileARestoreNamesOpensWithItsLog()
    {
        const QString later = QStringLiteral("entered after the backup");
        QString path;
        BackupServiceScene s(false, {}, [&](const QString &dataFolder) {
            path = writeDamagedStore(dataFolder, QStringLiteral("StoredProject")).path;
            const QByteArray log =
                StoreFileDamage::committedLog(path, QStringLiteral("UPDATE StoredEntry SET notes = '%1'").arg(later));
            QFile file(path + QStringLiteral("-wal"));
            QVERIFY(!log.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(log) == log.size());
            // Found damaged by the run the kill ended.
            StoreDamageNote::write(path, QStringLiteral("database disk image is malformed"));
        });
        QVERIFY(s.app.model.storeIsStandIn());
        s.app.model.adoptStoreOpenError();

        const auto summary = awaitTask(s.service.restore(documentBytes(replacement())));

        QVERIFY(!s.app.model.storeIsStandIn());
        const QString told = ManualBackupFlow::summaryText(summary);
        QVERIFY2(!summary.damagedFilesKept.isEmpty() && told.contains(summary.damagedFilesKept.first()),
                 qPrintable(told));
        const QString named = summary.damagedFilesKept.first();
        // As a user opens it: a copy, with the log the engine pairs with that name.
        QTemporaryDir folder;
        const QString copy = folder.filePath(QStringLiteral("kept.store"));
        QVERIFY(QFile::copy(named, copy));
        if (QFile::exists(named + QStringLiteral("-wal")))
            QVERIFY(QFile::copy(named + QStringLiteral("-wal"), copy + QStringLiteral("-wal")));
        const QString connection = QStringLiteral("reading ") + copy;
        int entries = -1;
        int changed = -1;
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            database.setDatabaseName(copy);
            QSqlQuery query(database);
            if (database.open()
                && query.exec(QStringLiteral("SELECT count(*), sum(notes = '%1') FROM StoredEntry").arg(later))
                && query.next()) {
                entries = query.value(0).toInt();
                changed = query.value(1).toInt();
            }
            query.finish();
            database.close();
        }
        QSqlDatabase::removeDatabase(connection);
        QVERIFY2(entries > 0 && changed == entries,
                 qPrintable(QStringLiteral("told: %1\n%2 opened as kept: %3 entries, %4 of them with the later change; "
                                           "kept beside it: %5")
                                .arg(told, named)
                                .arg(entries)
                                .arg(changed)
                                .arg(summary.damagedFilesKept.join(QStringLiteral(", ")))));
    }

    // A restore over a store file gone from beside its log and the log's index, ended by a kill once
    // the log was set aside and before its index was: the launch finishes it, the new store in place.
    void aLaunchFinishesARestoreCutShortOverAStoreGoneBesideItsLog()
    {
        QString restored;
        EmptiedStoreLaunch launch(
            EmptiedStoreLaunch::Emptying::removedBesideLog,
            // The restore's new store, whole under its last name before the moves.
            [&restored](const QString &path) {
                restored = path + QStringLiteral(".restored");
                QVERIFY(QFile::copy(path, restored));
            },
            [](const QString &path) {
                // A kill leaves the log's index beside it.
                QFile index(path + QStringLiteral("-shm"));
                QVERIFY(index.open(QIODevice::WriteOnly) && index.write(QByteArray(32768, '\0')) == 32768);
                index.close();
                // The copies the launch into the stand-in kept, then the restore's first move.
                for (const QString &companion : {QStringLiteral("-wal"), QStringLiteral("-shm")})
                    QVERIFY(QFile::copy(path + companion, path + companion + QStringLiteral(".damaged")));
                QVERIFY(QFile::rename(path + QStringLiteral("-wal"), path + QStringLiteral("-wal.damaged-2")));
            });
        QVERIFY(launch.prepared.emptied);
        launch.app.model.adoptStoreOpenError();

        const auto &recovery = launch.app.model.pending().storeRecovery;
        QVERIFY2(
            !launch.app.model.storeIsStandIn(),
            qPrintable(
                QStringLiteral("the profile is on its stand-in: %1").arg(recovery ? recovery->message : QString())));
        QVERIFY(QFileInfo::exists(launch.path));
        QVERIFY(!QFileInfo::exists(restored));
    }

    // A change the own server replaced, or an edit Harvest had locked, is kept for Recover Entries and
    // no backup holds it. A restore over a store damaged elsewhere (its projects' page) carries what
    // the damaged file (and a log a kill left beside it) still holds into the new store, as a restore
    // over a sound store keeps it, and leaves both files as they were; an edit whose page is damaged
    // too is lost without failing the restore.
    void aRestoreOverADamagedStoreKeepsTheEditsKeptForRecovery_data()
    {
        QTest::addColumn<bool>("replacedByServer");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("keptNotes");
        for (const bool replacedByServer : {true, false}) {
            const char *what = replacedByServer ? "a change the own server replaced" : "an edit Harvest had locked";
            QTest::addRow("%s, in the file", what) << replacedByServer << "projects" << "My edit";
            QTest::addRow("%s, changed in a log left by a kill", what) << replacedByServer << "projects, log"
                                                                       << "My later edit";
            QTest::addRow("%s, its own page damaged", what) << replacedByServer << "projects, edits" << "";
            // The engine throws away a log beside an empty file: it is read over a blank page.
            QTest::addRow("%s, the file cut to nothing beside the log holding it", what)
                << replacedByServer << "emptied beside its log"
                << "My edit";
            // What a damaged record still holds is carried as far as it is whole; one that is not
            // fails no restore.
            for (const char *column : {"contentsData", "expiresAt", "archivedAt", "connectionID"})
                QTest::addRow("%s, its %s lost", what, column)
                    << replacedByServer << QStringLiteral("projects, %1 lost").arg(QLatin1String(column)) << "?";
        }
    }
    void aRestoreOverADamagedStoreKeepsTheEditsKeptForRecovery()
    {
        QFETCH(bool, replacedByServer);
        QFETCH(QString, damage);
        QFETCH(QString, keptNotes);
        QString path;
        QByteArray damagedBytes;
        QByteArray logBytes;
        BackupServiceScene s(false, {}, [&](const QString &dataFolder) {
            QDir().mkpath(dataFolder + QStringLiteral("/Stores"));
            const QUuid fileID = QUuid::createUuid();
            path = dataFolder + QStringLiteral("/Stores/") + uuidUpper(fileID) + QStringLiteral(".store");
            StoreFileDamage::writeStore(path, [&](StoreContext &context) {
                context.insert(StoredProfileSettings::init(fileID));
                auto site = StoredProject::init(QUuid::createUuid(), QStringLiteral("Site"), std::nullopt, nullptr,
                                                true, std::nullopt);
                context.insert(site);
                const QDateTime start = sceneNow.addDays(-2);
                auto entry = StoredEntry::init(QUuid::createUuid(), dayKey(start), start, start.addSecs(5400));
                entry->setProject(site);
                entry->setNotes(QStringLiteral("Review"));
                context.insert(entry);
                entry->setNotes(QStringLiteral("My edit"));
                if (replacedByServer) {
                    StoredRecoverableEntry::archiveReplacedChange(*entry, fileID, context, sceneNow.addDays(-1));
                } else {
                    const auto link = StoredHarvestRecordLink::init(fileID, HarvestRecordKind::entry, entry->id(), 42,
                                                                    std::nullopt, false, true);
                    context.insert(link);
                    StoredRecoverableEntry::archiveLockedEdit(*entry, *link, context, sceneNow.addDays(-1));
                }
                entry->setNotes(QStringLiteral("Review"));
            });
            if (damage == QLatin1String("emptied beside its log")) {
                logBytes = StoreFileDamage::committedLog(path, QStringLiteral("VACUUM"));
                QFile file(path + QStringLiteral("-wal"));
                QVERIFY(file.open(QIODevice::WriteOnly));
                QCOMPARE(file.write(logBytes), logBytes.size());
                QVERIFY(QFile::resize(path, 0));
                return;
            }
            // The log a kill left is read beside the file only once the file is damaged.
            const QByteArray log = damage.contains(QStringLiteral("log"))
                                       ? StoreFileDamage::committedLog(
                                             path, QStringLiteral("UPDATE StoredRecoverableEntry SET contentsData = "
                                                                  "CAST(replace(CAST(contentsData AS TEXT), 'My edit', "
                                                                  "'My later edit') AS BLOB)"))
                                       : QByteArray();
            if (damage.contains(QStringLiteral("edits")))
                StoreFileDamage::scrambleRootPage(path, QStringLiteral("StoredRecoverableEntry"), 57);
            if (damage.endsWith(QStringLiteral(" lost")))
                StoreFileDamage::emptyField(path, QStringLiteral("StoredRecoverableEntry"),
                                            damage.section(QLatin1Char(' '), 1, 1));
            damagedBytes = StoreFileDamage::scrambleRootPage(path, QStringLiteral("StoredProject"), 93);
            if (!log.isEmpty()) {
                QFile file(path + QStringLiteral("-wal"));
                QVERIFY(file.open(QIODevice::WriteOnly));
                QCOMPARE(file.write(log), log.size());
            }
            logBytes = StoreFileDamage::fileBytes(path + QStringLiteral("-wal"));
            QCOMPARE(logBytes.isEmpty(), !damage.contains(QStringLiteral("log")));
        });

        const auto summary = awaitTask(s.service.restore(documentBytes(replacement())));

        if (damage == QLatin1String("emptied beside its log")) {
            QCOMPARE(StoreFileDamage::fileBytes(path + QStringLiteral("-wal.damaged-2")), logBytes);
        } else {
            QCOMPARE(summary.damagedFilesKept.value(0), path + QStringLiteral(".damaged"));
            QCOMPARE(StoreFileDamage::fileBytes(path + QStringLiteral(".damaged")), damagedBytes);
            QCOMPARE(StoreFileDamage::fileBytes(path + QStringLiteral(".damaged-wal")), logBytes);
        }
        QCOMPARE(summary.entries, qint64(replacement().entries.size()));
        const auto kept = s.context().fetch<StoredRecoverableEntry>();
        const auto notices = s.context().fetch<StoredTevraReplacedChange>();
        if (keptNotes.isEmpty()) {
            QVERIFY(kept.empty());
            QVERIFY(notices.empty());
            return;
        }
        if (keptNotes == QLatin1String("?")) {
            // Carried only whole, so Recover Entries can list and restore it.
            for (const auto &edit : kept) {
                QVERIFY(!edit->connectionID().isNull() && edit->archivedAt().isValid() && edit->expiresAt().isValid());
                std::optional<QString> notes;
                try {
                    notes = edit->contents().notes;
                } catch (const AppError &error) {
                    QFAIL(qPrintable(QStringLiteral("a kept edit carried that cannot be read: %1")
                                         .arg(error.logDescription())));
                }
                QCOMPARE(notes, std::optional(QStringLiteral("My edit")));
            }
            return;
        }
        QVERIFY2(kept.size() == 1 && kept.front()->contents().notes == keptNotes,
                 "the edit kept for Recover Entries is gone after the restore over the damaged store");
        // The notice goes with a replaced change, to be told by the next run.
        QCOMPARE(notices.size(), size_t(replacedByServer ? 1 : 0));
        if (replacedByServer)
            QCOMPARE(notices.front()->id(), kept.front()->id());
    }

    // Damage found while the profile is open puts it on its stand-in with the goals it had, not the
    // defaults; a goal the user sets there is what the restore's new store keeps.
    void aGoalSetOnTheStandInIsWhatTheRestoreKeeps()
    {
        QString path;
        BackupServiceScene s(false, {}, [&](const QString &dataFolder) {
            path = writeDamagedStore(dataFolder, QStringLiteral("StoredProject")).path;
        });
        s.app.model.installPreferenceCallbacks();
        s.app.model.applyActiveProfileSettings();
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Store failed to open")));
        QVERIFY_THROWS_EXCEPTION(AppError, s.context().fetch<StoredProject>());
        awaitTask(s.app.model.followStoreDamageNow());
        QVERIFY(s.app.model.storeIsStandIn());
        QCOMPARE(s.app.model.prefs().weeklyGoalHours(), 20.0);
        QCOMPARE(s.app.model.prefs().workDaysPerWeek(), 4);
        QVERIFY(s.app.model.standInWork().isEmpty());

        s.app.model.prefs().setWeeklyGoalHours(25);
        QCOMPARE(s.app.model.standInWork().description(), QStringLiteral("your settings changes"));
        const auto summary = awaitTask(s.service.restore(documentBytes(replacement())));

        QCOMPARE(summary.damagedFilesKept.value(0), path + QStringLiteral(".damaged"));
        QVERIFY(summary.settingsCarried);
        QVERIFY(!s.app.model.storeIsStandIn());
        QCOMPARE(s.app.model.prefs().weeklyGoalHours(), 25.0);
        QCOMPARE(s.app.model.prefs().workDaysPerWeek(), 4);
        StoreContainer reopened(tevraSchemaV3(), path);
        const auto settings = reopened.mainContext().fetch<StoredProfileSettings>();
        QCOMPARE(settings.size(), std::size_t(1));
        QCOMPARE(settings.front()->weeklyGoalHours(), 25.0);
        QCOMPARE(settings.front()->workDaysPerWeek(), 4);
    }

    // What a restore, or a wipe that replaces a profile's data, reports done is in the store file
    // itself, not only in its write-ahead log, which a crash of the disk's cache or a copy of the file
    // alone loses.
    void aReplacementIsInTheStoreFileAloneWhenItIsDone_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("a restore") << QStringLiteral("restore");
        QTest::newRow("a restore over a damaged store") << QStringLiteral("restoreOverDamage");
        QTest::newRow("a wipe before a sync takes over") << QStringLiteral("wipe");
        QTest::newRow("the profile cleared to start again") << QStringLiteral("clear");
    }
    void aReplacementIsInTheStoreFileAloneWhenItIsDone()
    {
        QFETCH(QString, what);
        const bool overDamage = what == QLatin1String("restoreOverDamage");
        QString path;
        BackupServiceScene s(false, {}, [&](const QString &dataFolder) {
            if (!overDamage)
                return;
            QDir().mkpath(dataFolder + QStringLiteral("/Stores"));
            path = dataFolder + QStringLiteral("/Stores/") + uuidUpper(QUuid::createUuid()) + QStringLiteral(".store");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(8192, '\x5a'));
        });
        if (!overDamage) {
            populate(s);
            // The data as a quit left it: all in the file.
            checkpoint(s);
            path = *s.store().storeURL(s.store().registry().activeProfile());
            QCOMPARE(countsInTheFileAlone(path), std::optional(std::pair(qint64(3), qint64(2))));
        }

        std::pair<qint64, qint64> expected{1, 1};
        if (what.startsWith(QLatin1String("restore"))) {
            QVERIFY(!awaitTask(s.service.restore(documentBytes(replacement()))).notYetInFileAlone);
        } else if (what == QLatin1String("wipe")) {
            QVERIFY(s.app.model.resetLocalData());
            expected = {0, 0};
        } else {
            QVERIFY(awaitTask(s.store().resetActiveProfile()));
            path = *s.store().storeURL(s.store().registry().activeProfile());
            expected = {0, 0};
        }

        QCOMPARE(countsInTheFileAlone(path), std::optional(expected));
    }

    void inMemoryStoreRestoresWithoutACopy()
    {
        BackupServiceScene s(true);
        populate(s);
        BackupIO::Backup document = replacement();
        document.entries.append(document.entries.first()); // the same entry twice: one id
        document.entries.first().id = document.entries.last().id = QUuid::createUuid();
        LogCapture log;
        const auto summary = awaitTask(s.service.restore(documentBytes(document)));
        QCOMPARE(summary, (BackupRestoreSummary{0, 1, 1, {}, document.exportedAt}));
        QVERIFY(!log.contains(QStringLiteral("Pre-restore")));
        QVERIFY(log.contains(QStringLiteral("Restore: skipped a second entry")));
        QCOMPARE(cachedProjectNames(s), QStringList({"Replacement"}));
        QVERIFY(!s.app.model.caches().runningEntry());
    }

    void aCopyBeforeASyncWipe_data()
    {
        QTest::addColumn<bool>("inMemory");
        QTest::addColumn<bool>("unwritable");
        QTest::newRow("written into the Safety folder") << false << false;
        QTest::newRow("a Safety folder that cannot be written") << false << true;
        QTest::newRow("in memory: no copy") << true << false;
    }
    void aCopyBeforeASyncWipe()
    {
        QFETCH(bool, inMemory);
        QFETCH(bool, unwritable);
        BackupServiceScene s(inMemory);
        populate(s);
        if (unwritable) {
            QVERIFY(QDir().mkpath(s.profileFolder(s.activeID())));
            QFile blocker(s.safetyFolder());
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            const AppError error = awaitError<AppError>(s.service.writeSafetyCopy(QStringLiteral("pre-disconnect")));
            QCOMPARE(error.key(), QStringLiteral("backup.error.safety_copy_before_wipe"));
            QVERIFY(error.localizedDescription().contains(s.safetyFolder()));
            return;
        }
        LogCapture log;
        awaitTask(s.service.writeSafetyCopy(QStringLiteral("pre-disconnect")));
        if (inMemory) {
            QVERIFY(!QDir(s.backups()).exists());
            return;
        }
        const QStringList copies = BackupServiceScene::filesIn(s.safetyFolder());
        QCOMPARE(copies.size(), 1);
        QVERIFY(copies.first().startsWith(appDisplayName() + QStringLiteral(" (pre-disconnect) Backup ")));
        QVERIFY(log.contains(QStringLiteral("Pre-disconnect safety backup written: ") + copies.first()));
        QFile file(QDir(s.safetyFolder()).filePath(copies.first()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const BackupIO::Backup copy =
            BackupIO::decoder().decodeBackup(Gzip::decompress(file.readAll(), qsizetype(64) << 20));
        QCOMPARE(copy.entries.size(), 3);
    }

    // A copy written again before the same wipe, since the one before missed a save, takes that one's
    // place: the wipe leaves one copy. A copy made before another wipe stays.
    void aCopyWrittenAgainTakesThePlaceOfTheOneItRedoes()
    {
        BackupServiceScene s(false);
        populate(s);
        awaitTask(s.service.writeSafetyCopy(QStringLiteral("pre-disconnect")));
        const QStringList disconnectCopy = BackupServiceScene::filesIn(s.safetyFolder());
        s.clock.advance(60);
        awaitTask(s.service.writeSafetyCopy(QStringLiteral("pre-fresh-start")));
        for (int again = 0; again < 2; ++again) {
            s.clock.advance(60);
            awaitTask(s.service.replaceSafetyCopy(QStringLiteral("pre-fresh-start")));
        }
        s.clock.advance(60);
        const QStringList before = BackupServiceScene::filesIn(s.safetyFolder());
        awaitTask(s.service.writeSafetyCopy(QStringLiteral("pre-fresh-start")));

        const QStringList copies = BackupServiceScene::filesIn(s.safetyFolder());
        QCOMPARE(disconnectCopy.size(), 1);
        QCOMPARE(before.size(), 2);
        QVERIFY(before.contains(disconnectCopy.first()));
        QCOMPARE(copies.size(), 3);
        QVERIFY(copies.contains(disconnectCopy.first()));
        for (const QString &copy : before)
            QVERIFY2(copies.contains(copy), qPrintable(copy));
    }

    void saveWhileTheCopyIsWrittenStopsTheRestore()
    {
        BackupServiceScene s;
        populate(s);
        const BackupIO::Backup before = savedState(s);
        // Large enough that its reading is still under way when the next job is queued behind it.
        BackupIO::Backup large = replacement();
        for (int i = 0; i < 20000; ++i)
            large.entries.append(large.entries.first());
        auto restore = s.service.restore(documentBytes(large));
        // Queued on the writer behind the restore's reading and ahead of its safety copy: the change
        // lands while the copy is written.
        QFutureWatcher<BackupIO::Backup> watcher;
        connect(&watcher, &QFutureWatcherBase::finished, this, [&s] {
            s.app.project(QStringLiteral("Added meanwhile"));
            s.app.commit();
        });
        watcher.setFuture(s.service.fileWriter().readBackup(documentBytes(replacement())));

        const AppError error = awaitError<AppError>(std::move(restore));
        QCOMPARE(error.key(), QStringLiteral("backup.error.store_changed"));
        QCOMPARE(savedState(s).entries, before.entries);
        QCOMPARE(s.context().fetchCount<StoredProject>(), qint64(3));
    }
};

TICKWELL_TEST(BackupRestoreTest)
#include "BackupRestoreTest.moc"
