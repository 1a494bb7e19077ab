#include "AwaitTask.h"
#include "EphemeralDefaults.h"
#include "FailingFileSync.h"
#include "FakeKeychain.h"
#include "HeldThreadPool.h"
#include "PermissionsBindRoot.h"
#include "StoreFileDamage.h"
#include "TestRegistry.h"
#include "UnopenableStore.h"
#include "model/HarvestConfig.h"
#include "model/KeychainItems.h"
#include "model/StoreCoordinator.h"
#include "model/StoredClient.h"
#include "model/StoredProject.h"
#include "model/SyncConfig.h"
#include "model/TevraSchema.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/MemoryCredentialStore.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"
#include "platform/store/StoreDamageNote.h"
#include "prefs/BundleInfo.h"
#include "text/UuidText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <memory>

Q_DECLARE_METATYPE(SyncProviderKind)
Q_DECLARE_METATYPE(UnopenableStore::Cause)

namespace {

// A data folder, empty defaults and credentials for one test.
struct Fixture {
    Fixture() { setCredentialStoreOverride(&credentials); }
    ~Fixture() { setCredentialStoreOverride(nullptr); }

    StoreCoordinator::Options options(int releaseDelayMs = 1000) const
    {
        return {false, folder.path(), releaseDelayMs};
    }
    QString storesPath() const { return folder.path() + QStringLiteral("/Stores"); }
    // A registry holding only the profile "Work" with `id`, open; the path its store file takes.
    QString onlyProfilesStorePath(const QUuid &id) const
    {
        StoreRegistry{{{id, QStringLiteral("Work"), SyncProviderKind::local, QDateTime::currentDateTimeUtc(),
                        std::nullopt}},
                      id}
            .write();
        QDir().mkpath(storesPath());
        return storesPath() + QLatin1Char('/') + uuidUpper(id) + QStringLiteral(".store");
    }
    // The same, its store file holding one client named `client`.
    QString onlyProfilesStoreHolding(const QUuid &id, const QString &client) const;
    // A registry of the profiles "Work" and "Home", `active` open, and the store file of "Work" empty
    // beside a log holding `log`; the path of that file.
    QString workEmptiedBesideItsLog(const QUuid &work, const QUuid &home, const QUuid &active,
                                    const QByteArray &log) const;

    QTemporaryDir folder;
    EphemeralDefaults defaults;
    MemoryCredentialStore credentials;
};

void addClient(StoreContext &context, const QString &name)
{
    context.insert(StoredClient::init(name, std::nullopt, QUuid::createUuid()));
    context.save();
}

QString Fixture::onlyProfilesStoreHolding(const QUuid &id, const QString &client) const
{
    const QString path = onlyProfilesStorePath(id);
    StoreContainer store(tevraSchemaV3(), path);
    addClient(store.mainContext(), client);
    return path;
}

QStringList clientNames(StoreContext &context)
{
    QStringList names;
    for (const auto &client : context.fetch<StoredClient>())
        names.append(client->name());
    return names;
}

// Notes the active profile's store damaged while it is open, switches to `away` until the store is
// closed, and back: the store then fails to open. Gives its path.
QString noteDamageAndReopen(StoreCoordinator &coordinator, const QUuid &away)
{
    const QUuid profile = coordinator.registry().activeID;
    const QString path = *coordinator.storeURL(coordinator.registry().activeProfile());
    StoreDamageNote::write(path, QStringLiteral("its write-ahead log was cut while the store was open"));
    awaitTask(coordinator.switchToProfile(away));
    // A store still open is not opened again: the caller's check of the open error tells.
    (void)QTest::qWaitFor([&coordinator] { return coordinator.retiredContainerCount() == 0; });
    awaitTask(coordinator.switchToProfile(profile));
    return path;
}

// The files in the stores folder `stores` other than the store file `kept` and what lies beside it.
QStringList filesNotOf(const QString &stores, const QString &kept)
{
    QStringList others;
    for (const QString &name : QDir(stores).entryList(QDir::Files | QDir::Hidden))
        if (!name.startsWith(kept))
            others << name;
    return others;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The files of the stores folder `stores`, by name, as they are now.
QMap<QString, QByteArray> filesIn(const QString &stores)
{
    QMap<QString, QByteArray> files;
    const QDir folder(stores);
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
        files.insert(name, readFile(folder.filePath(name)));
    return files;
}

// The stores folder `stores` holding exactly `files` again, as an end left them.
bool putBack(const QString &stores, const QMap<QString, QByteArray> &files)
{
    QDir(stores).removeRecursively();
    QDir().mkpath(stores);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile file(stores + QLatin1Char('/') + it.key());
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            return false;
    }
    return true;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString Fixture::workEmptiedBesideItsLog(const QUuid &work, const QUuid &home, const QUuid &active,
                                        const QByteArray &log) const
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    StoreRegistry{{{work, QStringLiteral("Work"), SyncProviderKind::local, now, std::nullopt},
                   {home, QStringLiteral("Home"), SyncProviderKind::local, now, std::nullopt}},
                  active}
        .write();
    QDir().mkpath(storesPath());
    const QString path = storesPath() + QLatin1Char('/') + uuidUpper(work) + QStringLiteral(".store");
    writeFile(path, {});
    writeFile(path + QStringLiteral("-wal"), log);
    return path;
}

} // namespace

class StoreCoordinatorTest : public QObject
{
    Q_OBJECT

private slots:
    // A store file found read-only at a launch refuses saves, told as such: once the user makes it
    // writable, as the refusal asks, the next save goes in, or at the latest the next launch's.
    void aStoreFileMadeWritableAgainTakesSaves_data()
    {
        QTest::addColumn<bool>("relaunch");
        QTest::newRow("made writable while open") << false;
        QTest::newRow("made writable, then launched again") << true;
    }
    void aStoreFileMadeWritableAgainTakesSaves()
    {
        QFETCH(bool, relaunch);
        Fixture f;
        // Root, as CI runs, meets the refusal a user meets.
        const PermissionsBindRoot binding(f.folder.path());
        const QUuid id = QUuid::createUuid();
        const QString path = f.onlyProfilesStoreHolding(id, QStringLiteral("Acme"));
        const auto readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(path, readable));
        auto coordinator = std::make_unique<StoreCoordinator>(f.options());
        QVERIFY(!coordinator->openError());
        QCOMPARE(clientNames(coordinator->context()), QStringList{QStringLiteral("Acme")});
        try {
            addClient(coordinator->context(), QStringLiteral("Refused"));
            QFAIL("a read-only file took a save");
        } catch (const AppError &refusal) {
            QCOMPARE(refusal.localizedDescription(), localizedText(QStringLiteral("store.error.in_use.read_only")));
        }
        coordinator->context().rollback();

        QVERIFY(QFile::setPermissions(path, readable | QFile::WriteOwner));
        if (relaunch) {
            coordinator.reset();
            coordinator = std::make_unique<StoreCoordinator>(f.options());
            QVERIFY(!coordinator->openError());
        }
        try {
            addClient(coordinator->context(), QStringLiteral("Taken"));
        } catch (const AppError &refusal) {
            QFAIL(qPrintable(QStringLiteral("refused once writable: %1 (%2)")
                                 .arg(refusal.localizedDescription(), refusal.logDescription())));
        }
        coordinator.reset();
        StoreContainer store(tevraSchemaV3(), path, StoreContainer::Access::readExisting);
        QVERIFY(clientNames(store.mainContext()).contains(QStringLiteral("Taken")));
    }

    void firstLaunchCreatesThePersonalProfile()
    {
        Fixture f;
        StoreCoordinator coordinator(f.options());
        QCOMPARE(coordinator.registry().profiles.size(), 1);
        const StoreProfile profile = coordinator.registry().activeProfile();
        QCOMPARE(profile.name, localizedText(QStringLiteral("profile.personal_name")));
        QCOMPARE(profile.kind, SyncProviderKind::local);
        QVERIFY(!coordinator.openError());
        QCOMPARE(StoreRegistry::load(), std::optional(coordinator.registry()));
        QCOMPARE(coordinator.storeURL(profile),
                 std::optional(f.storesPath() + QLatin1Char('/') + uuidUpper(profile.id) + QStringLiteral(".store")));
        addClient(coordinator.context(), QStringLiteral("Acme"));

        StoreCoordinator again(f.options());
        QCOMPARE(again.registry(), coordinator.registry());
        QCOMPARE(clientNames(again.context()), QStringList{QStringLiteral("Acme")});
    }

    void firstLaunchTakesOverTheOlderStoreAndServerConnection()
    {
        Fixture f;
        {
            StoreContainer legacy(tevraSchemaV3(), f.folder.filePath(QStringLiteral("default.store")));
            addClient(legacy.mainContext(), QStringLiteral("From the old store"));
        }
        f.defaults.standard.setValue(QStringLiteral("sync.baseURL"), QStringLiteral("https://sync.example.com"));
        awaitTask(
            f.credentials.write(QStringLiteral("token"), SyncConfig::keychainService(), QStringLiteral("api-token")));

        StoreCoordinator coordinator(f.options());
        awaitTask(coordinator.completeStartUp());
        QVERIFY(awaitTask(coordinator.takeOverLegacyConnection()));
        const StoreProfile profile = coordinator.registry().activeProfile();
        QCOMPARE(profile.kind, SyncProviderKind::tevraServer);
        QVERIFY(!profile.storeFileID);
        QVERIFY(!QFile::exists(f.folder.filePath(QStringLiteral("default.store"))));
        QCOMPARE(clientNames(coordinator.context()), QStringList{QStringLiteral("From the old store")});
        QVERIFY(SyncConfig{profile.id}.hasServerConnection());
    }

    // The start-up of a new profile never waits on the keychain; the take-over of an older connection
    // asks it only when the settings hold something of one, and the profile stays local while the
    // keychain has not answered.
    void firstLaunchAsksTheKeychainOnlyForALegacyConnection_data()
    {
        QTest::addColumn<QStringList>("legacyKeys");
        QTest::addColumn<SyncProviderKind>("kind");
        QTest::newRow("a new user") << QStringList() << SyncProviderKind::local;
        QTest::newRow("an older cursor") << QStringList{QStringLiteral("sync.cursor")} << SyncProviderKind::local;
        QTest::newRow("an older connection")
            << QStringList{QStringLiteral("sync.baseURL"), QStringLiteral("sync.cursor")}
            << SyncProviderKind::tevraServer;
    }
    void firstLaunchAsksTheKeychainOnlyForALegacyConnection()
    {
        QFETCH(QStringList, legacyKeys);
        QFETCH(SyncProviderKind, kind);
        EphemeralDefaults defaults;
        QTemporaryDir folder;
        FakeKeychain keychain;
        const FakeKeychain::Key legacyToken{SyncConfig::keychainService(), QStringLiteral("api-token")};
        keychain.items.insert(legacyToken, QStringLiteral("old-token"));
        for (const QString &key : legacyKeys)
            defaults.standard.setValue(key, QStringLiteral("https://sync.example.com"));
        keychain.holdJobs = true;

        StoreCoordinator coordinator(StoreCoordinator::Options{false, folder.path(), 10});
        QVERIFY(coordinator.completeStartUp().isReady());
        auto takeOver = coordinator.takeOverLegacyConnection();
        QCOMPARE(keychain.reads > 0, !legacyKeys.isEmpty());
        QCOMPARE(takeOver.isReady(), legacyKeys.isEmpty());
        QCOMPARE(coordinator.registry().activeProfile().kind, SyncProviderKind::local);

        keychain.holdJobs = false;
        keychain.releaseJobs();
        QCOMPARE(awaitTask(std::move(takeOver)), kind == SyncProviderKind::tevraServer);
        const StoreProfile profile = coordinator.registry().activeProfile();
        QCOMPARE(profile.kind, kind);
        QCOMPARE(StoreRegistry::load()->activeProfile().kind, kind);
        // A token with nothing of its connection left in the settings stays where it is.
        QCOMPARE(keychain.items.contains(legacyToken), legacyKeys.isEmpty());
        QCOMPARE(SyncConfig{profile.id}.token().has_value(), !legacyKeys.isEmpty());
        // Asked once.
        QVERIFY(!awaitTask(coordinator.takeOverLegacyConnection()));
    }

    void unopenableFileFallsBackToMemoryAndStaysUntouched()
    {
        Fixture f;
        const QUuid id = QUuid::createUuid();
        const StoreRegistry registry{
            {{id, QStringLiteral("Work"), SyncProviderKind::local, QDateTime::currentDateTimeUtc(), std::nullopt}}, id};
        registry.write();
        QDir().mkpath(f.storesPath());
        const QString path = f.storesPath() + QLatin1Char('/') + uuidUpper(id) + QStringLiteral(".store");
        const QByteArray garbage(8192, '\x5a');
        writeFile(path, garbage);

        StoreCoordinator coordinator(f.options());
        QVERIFY(coordinator.openError());
        QVERIFY(!coordinator.openError()->isEmpty());
        QVERIFY(coordinator.container().isInMemory());
        addClient(coordinator.context(), QStringLiteral("kept in memory"));
        QCOMPARE(readFile(path), garbage);
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
        QCOMPARE(coordinator.registry(), registry);
    }

    // The recovery alert tells why a store did not open as the user would say it; the engine's own
    // text goes to the log.
    void whyAStoreDidNotOpenIsToldInTheUsersWords_data()
    {
        QTest::addColumn<UnopenableStore::Cause>("cause");
        QTest::addColumn<QString>("told");
        QTest::newRow("damaged") << UnopenableStore::Cause::damaged << localizedText(QStringLiteral("store.error.damaged"));
        QTest::newRow("found damaged while open")
            << UnopenableStore::Cause::notedDamaged << localizedText(QStringLiteral("store.error.damaged"));
        QTest::newRow("newer schema") << UnopenableStore::Cause::newerSchema
                                      << localizedText(QStringLiteral("store.error.newer_version"), {appDisplayName()});
        QTest::newRow("locked") << UnopenableStore::Cause::locked << localizedText(QStringLiteral("store.error.locked"));
    }
    void whyAStoreDidNotOpenIsToldInTheUsersWords()
    {
        QFETCH(UnopenableStore::Cause, cause);
        QFETCH(QString, told);
        Fixture f;
        const QUuid id = QUuid::createUuid();
        const QString path = f.onlyProfilesStoreHolding(id, QStringLiteral("Acme"));
        UnopenableStore unopenable(path, cause);
        StoreCoordinator coordinator(f.options());
        QCOMPARE(coordinator.openError(), std::optional(told));
    }

    // A store that does not open stays as it was found, its write-ahead log too: what a crash left in
    // the log is not written into a file that a newer version wrote or the disk damaged.
    void aStoreThatDoesNotOpenKeepsItsLogAsFound_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("told");
        const QString damaged = localizedText(QStringLiteral("store.error.damaged"));
        QTest::newRow("written by a newer version")
            << QStringLiteral("newer")
            << localizedText(QStringLiteral("store.error.newer_version"), {appDisplayName()});
        // The engine answers "unsupported file format", not "damaged".
        QTest::newRow("its header damaged")
            << QStringLiteral("damaged") << localizedText(QStringLiteral("store.error.unreadable"));
        QTest::newRow("a frame of its log damaged") << QStringLiteral("log frame") << damaged;
        QTest::newRow("its file cut inside a page") << QStringLiteral("cut") << damaged;
    }
    void aStoreThatDoesNotOpenKeepsItsLogAsFound()
    {
        QFETCH(QString, cause);
        QFETCH(QString, told);
        Fixture f;
        const QUuid id = QUuid::createUuid();
        const QString path = f.onlyProfilesStoreHolding(id, QStringLiteral("Acme"));
        const QString crash = QStringLiteral("crash");
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), crash);
            database.setDatabaseName(path);
            QVERIFY(database.open());
            QSqlQuery query(database);
            if (cause == QLatin1String("newer"))
                QVERIFY(query.exec(QStringLiteral("PRAGMA user_version = 99")));
            QVERIFY(query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
            // What a crash leaves: the main file as it was, the last change in the log.
            QVERIFY(query.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0")));
            QVERIFY(query.exec(QStringLiteral("UPDATE StoredClient SET name = 'Changed'")));
            query.finish();
            const QByteArray main = readFile(path);
            const QByteArray log = readFile(path + QStringLiteral("-wal"));
            database.close();
            writeFile(path, main);
            writeFile(path + QStringLiteral("-wal"), log);
        }
        QSqlDatabase::removeDatabase(crash);
        if (cause == QLatin1String("damaged") || cause == QLatin1String("log frame")) {
            // The header's schema cookie, or the salts of the log's first frame.
            QFile file(cause == QLatin1String("damaged") ? path : path + QStringLiteral("-wal"));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(cause == QLatin1String("damaged") ? 44 : 32 + 8));
            QVERIFY(file.write(QByteArray(4, '\xff')) == 4);
        } else if (cause == QLatin1String("cut")) {
            QVERIFY(QFile::resize(path, readFile(path).size() - 100));
        }
        const QByteArray mainFound = readFile(path);
        const QByteArray logFound = readFile(path + QStringLiteral("-wal"));
        QVERIFY(!logFound.isEmpty());

        {
            StoreCoordinator coordinator(f.options());
            QCOMPARE(coordinator.openError(), std::optional(told));
        }
        QVERIFY(readFile(path) == mainFound);
        QVERIFY(readFile(path + QStringLiteral("-wal")) == logFound);
    }

    // Each launch into a store file cut to nothing beside its log keeps a copy of the log, unless one
    // kept already holds the same bytes: it names that one. A log that changed is kept anew.
    void aLaunchKeepsNoSecondCopyOfALogKeptAlready()
    {
        Fixture f;
        const QUuid id = QUuid::createUuid();
        const QString path = f.onlyProfilesStorePath(id);
        writeFile(path, {});
        const QByteArray log = QByteArray(8192, '\x5a') + "-wal";
        writeFile(path + QStringLiteral("-wal"), log);
        // The copies of the log kept beside the store, and the open error of a launch.
        const auto launch = [&f] {
            StoreCoordinator coordinator(f.options());
            coordinator.settleKeptCopies();
            return coordinator.openError().value_or(QString());
        };
        const auto logCopies = [&f, &id] {
            return QDir(f.storesPath()).entryList({uuidUpper(id) + QStringLiteral(".store-wal.*")}, QDir::Files);
        };
        const QString first = uuidUpper(id) + QStringLiteral(".store-wal.damaged");

        // Named alone, not as the start of a later copy's name.
        const QRegularExpression namesFirst(QRegularExpression::escape(first) + QStringLiteral("(?!-)"));
        QVERIFY(launch().contains(namesFirst));
        for (int again = 0; again < 2; ++again) {
            const QString told = launch();
            QVERIFY2(told.contains(namesFirst), qPrintable(told));
            QCOMPARE(logCopies(), QStringList{first});
        }
        QCOMPARE(readFile(path + QStringLiteral("-wal.damaged")), log);

        writeFile(path + QStringLiteral("-wal"), log + "later");
        const QString told = launch();
        const QString second = uuidUpper(id) + QStringLiteral(".store-wal.damaged-2");
        QVERIFY2(told.contains(second), qPrintable(told));
        QCOMPARE(logCopies(), (QStringList{first, second}));
        QCOMPARE(readFile(path + QStringLiteral("-wal.damaged-2")), log + "later");
    }

    // A launch or a switch into a store file emptied beside its log opens the stand-in at once; the
    // log is compared with a copy kept already, or copied, by a worker: nothing is kept, nor named,
    // until it is done, and then the open error names the copy.
    void theCopiesOfALogAreKeptOffTheUIThread_data()
    {
        QTest::addColumn<bool>("atSwitch");
        QTest::addColumn<bool>("keptAlready");
        QTest::newRow("launch, a copy kept already") << false << true;
        QTest::newRow("launch, no copy yet") << false << false;
        QTest::newRow("switch, a copy kept already") << true << true;
        QTest::newRow("switch, no copy yet") << true << false;
    }
    void theCopiesOfALogAreKeptOffTheUIThread()
    {
        QFETCH(bool, atSwitch);
        QFETCH(bool, keptAlready);
        Fixture f;
        const QUuid work = QUuid::createUuid();
        const QUuid home = QUuid::createUuid();
        const QByteArray log = QByteArray(8192, '\x5a') + "-wal";
        const QString path = f.workEmptiedBesideItsLog(work, home, atSwitch ? home : work, log);
        const QString copy = path + QStringLiteral("-wal.damaged");
        if (keptAlready)
            writeFile(copy, log);
        const QStringList copiesBefore = keptAlready ? QStringList{QFileInfo(copy).fileName()} : QStringList();
        const auto logCopies = [&f, &work] {
            return QDir(f.storesPath()).entryList({uuidUpper(work) + QStringLiteral(".store-wal.*")}, QDir::Files);
        };

        HeldThreadPool held;
        StoreCoordinator coordinator(f.options(0));
        QSignalSpy told(&coordinator, &StoreCoordinator::damagedFilesKept);
        if (atSwitch)
            awaitTask(coordinator.switchToProfile(work));
        QCOMPARE(coordinator.registry().activeID, work);
        QVERIFY(coordinator.openError());
        QVERIFY2(!coordinator.openError()->contains(QFileInfo(copy).fileName()), qPrintable(*coordinator.openError()));
        QCOMPARE(logCopies(), copiesBefore);
        QVERIFY(coordinator.isKeepingCopies());
        QVERIFY(coordinator.context().fetch<StoredClient>().empty());

        held.release();
        QVERIFY(told.wait());
        QCOMPARE(told.size(), 1);
        QVERIFY(!coordinator.isKeepingCopies());
        const QRegularExpression namesCopy(QRegularExpression::escape(QFileInfo(copy).fileName()) + QStringLiteral("(?!-)"));
        QVERIFY2(coordinator.openError()->contains(namesCopy), qPrintable(*coordinator.openError()));
        QCOMPARE(logCopies(), QStringList{QFileInfo(copy).fileName()});
        QCOMPARE(readFile(copy), log);
        QCOMPARE(readFile(path + QStringLiteral("-wal")), log);
    }

    // A copy of the log the disk refuses is no copy kept: the alert says so and why, the log stays
    // where it was, and no part of a copy is left.
    void aLogCopyTheDiskRefusesIsToldAsNotKept_data()
    {
        QTest::addColumn<int>("systemError");
        QTest::addColumn<QString>("reasonKey");
        QTest::newRow("disk full") << ENOSPC << "store.error.log_copy.full";
        QTest::newRow("read-only") << EROFS << "store.error.log_copy.read_only";
        QTest::newRow("input/output error") << EIO << "store.error.log_copy.failed";
    }
    void aLogCopyTheDiskRefusesIsToldAsNotKept()
    {
        QFETCH(int, systemError);
        QFETCH(QString, reasonKey);
        Fixture f;
        const QUuid work = QUuid::createUuid();
        const QUuid home = QUuid::createUuid();
        const QByteArray log = QByteArray(8192, '\x5a');
        const QString path = f.workEmptiedBesideItsLog(work, home, work, log);
        std::optional<QString> told;
        {
            FailingFileSync refused(f.storesPath(), systemError);
            StoreCoordinator coordinator(f.options(0));
            awaitTask(coordinator.awaitKeptCopies());
            told = coordinator.openError();
        }
        QVERIFY(told);
        QCOMPARE(*told, localizedText(QStringLiteral("store.error.orphaned_log.not_kept"), {localizedText(reasonKey)}));
        QVERIFY2(!told->contains(QStringLiteral("()")), qPrintable(*told));
        QCOMPARE(readFile(path + QStringLiteral("-wal")), log);
        const QStringList left = QDir(f.storesPath()).entryList({uuidUpper(work) + QStringLiteral(".store*")}, QDir::Files);
        QCOMPARE(left, (QStringList{uuidUpper(work) + QStringLiteral(".store"), uuidUpper(work) + QStringLiteral(".store-wal")}));
    }

    // A copy of the log that never ends (the disk stalls its flush) is left at a quit that can wait
    // no longer: the coordinator closes without waiting for it, the copy's temporary is gone and the
    // log itself stays where it was.
    void aCopyThatNeverEndsIsLeftAtTheQuit()
    {
        Fixture f;
        const QUuid work = QUuid::createUuid();
        const QUuid home = QUuid::createUuid();
        const QByteArray log(8192, '\x5a');
        const QString path = f.workEmptiedBesideItsLog(work, home, work, log);
        const auto temporaries = [&f, &work] {
            return QDir(f.storesPath()).entryList({uuidUpper(work) + QStringLiteral(".store-wal*.tmp-*")}, QDir::Files);
        };
        {
            std::optional<StalledFileSync> stalled(std::in_place, f.storesPath(), QStringLiteral(".tmp-"));
            // The copy ends once the disk does, before the next test.
            const auto endCopy = qScopeGuard([&stalled] {
                stalled.reset();
                QThreadPool::globalInstance()->waitForDone();
            });
            StoreCoordinator coordinator(f.options(0));
            QVERIFY(coordinator.isKeepingCopies());
            QTRY_COMPARE(temporaries().size(), 1);
            QVERIFY(coordinator.leaveKeptCopies());
            QCOMPARE(temporaries(), QStringList());
            QVERIFY(!coordinator.isKeepingCopies());
            QVERIFY(!coordinator.leaveKeptCopies());
        }
        QCOMPARE(temporaries(), QStringList());
        QCOMPARE(readFile(path + QStringLiteral("-wal")), log);
    }

    // A copy or note cut by a kill left its temporary beside the stores: the next launch removes
    // those of every profile's store, and nothing else in the folder.
    void theNextLaunchRemovesTheTemporariesOfCopiesCutByAKill()
    {
        Fixture f;
        const QUuid work = QUuid::createUuid();
        const QUuid home = QUuid::createUuid();
        const QString path = f.workEmptiedBesideItsLog(work, home, home, QByteArray(8192, '\x5a'));
        const QString homeStore = f.storesPath() + QLatin1Char('/') + uuidUpper(home) + QStringLiteral(".store");
        const QStringList cut{path + QStringLiteral("-wal.damaged.tmp-a1B2c3"), path + QStringLiteral(".damaged-wal.tmp-ZZ9zz9"),
                              homeStore + QStringLiteral(".tmp-000000")};
        const QStringList others{path + QStringLiteral("-wal.damaged"), path + QStringLiteral("-wal.damaged.tmp-a1B2c"),
                                 path + QStringLiteral("-wal.damaged.tmp-a1B2c3d"), path + QStringLiteral("-wal.damaged.tmp-a1B_c3"),
                                 f.storesPath() + QStringLiteral("/notes.txt.tmp-a1B2c3")};
        for (const QString &file : cut + others)
            writeFile(file, "part");

        StoreCoordinator coordinator(f.options(0));
        QCOMPARE(coordinator.registry().activeID, home);
        for (const QString &file : cut)
            QVERIFY2(!QFile::exists(file), qPrintable(file));
        for (const QString &file : others)
            QVERIFY2(QFile::exists(file), qPrintable(file));
        QCOMPARE(readFile(path + QStringLiteral("-wal")), QByteArray(8192, '\x5a'));
    }

    // Copies still being kept when the profile is left are waited for, and named to no other profile.
    void aSwitchAwayWaitsForTheCopiesAndTellsNothingOfThem()
    {
        Fixture f;
        const QUuid work = QUuid::createUuid();
        const QUuid home = QUuid::createUuid();
        const QString path = f.workEmptiedBesideItsLog(work, home, work, QByteArray(8192, '\x5a'));
        StoreCoordinator coordinator(f.options(0));
        QSignalSpy told(&coordinator, &StoreCoordinator::damagedFilesKept);
        awaitTask(coordinator.switchToProfile(home));
        QVERIFY(!coordinator.isKeepingCopies());
        QVERIFY(!coordinator.openError());
        QCOMPARE(readFile(path + QStringLiteral("-wal.damaged")), QByteArray(8192, '\x5a'));
        QTest::qWait(20);
        QCOMPARE(told.size(), 0);
    }

    // A store that failed to open is replaced by a new one in its place only as a whole: the
    // damaged files are kept under names of their own, or, when the new store is not filled, put back.
    void aDamagedStoreIsReplacedWholeOrNotAtAll_data()
    {
        QTest::addColumn<QStringList>("damagedFiles");
        QTest::addColumn<QStringList>("earlierCopies");
        QTest::addColumn<bool>("fillFails");
        QTest::addColumn<QString>("keptSuffix");
        const QStringList mainFile{QString()};
        QTest::newRow("unreadable file") << mainFile << QStringList() << false << QStringLiteral(".damaged");
        QTest::newRow("an earlier damaged copy stays")
            << mainFile << QStringList{QStringLiteral(".damaged")} << false << QStringLiteral(".damaged-2");
        // The launch keeps copies of such a log as "-wal.damaged" and "-shm.damaged".
        QTest::newRow("a log without its file") << QStringList{QStringLiteral("-wal"), QStringLiteral("-shm")}
                                                << QStringList() << false << QStringLiteral(".damaged-2");
        QTest::newRow("the new store is not filled") << mainFile << QStringList() << true << QString();
    }
    void aDamagedStoreIsReplacedWholeOrNotAtAll()
    {
        QFETCH(QStringList, damagedFiles);
        QFETCH(QStringList, earlierCopies);
        QFETCH(bool, fillFails);
        QFETCH(QString, keptSuffix);
        Fixture f;
        const QUuid id = QUuid::createUuid();
        const StoreRegistry registry{
            {{id, QStringLiteral("Work"), SyncProviderKind::local, QDateTime::currentDateTimeUtc(), std::nullopt}}, id};
        registry.write();
        QDir().mkpath(f.storesPath());
        const QString path = f.storesPath() + QLatin1Char('/') + uuidUpper(id) + QStringLiteral(".store");
        for (const QString &suffix : damagedFiles)
            writeFile(path + suffix, QByteArray(8192, '\x5a') + suffix.toUtf8());
        for (const QString &suffix : earlierCopies)
            writeFile(path + suffix, "earlier " + suffix.toUtf8());
        StoreCoordinator coordinator(f.options(0));
        QVERIFY(coordinator.openError());
        QSignalSpy installed(&coordinator, &StoreCoordinator::containerInstalled);

        QStringList kept;
        try {
            kept = coordinator.replaceDamagedStore([fillFails](StoreContext &context) {
                context.insert(StoredClient::init(QStringLiteral("Restored"), std::nullopt, QUuid::createUuid()));
                if (fillFails)
                    throw AppError::internal(QStringLiteral("the disk is full"));
                context.save();
            });
            QVERIFY(!fillFails);
        } catch (const AppError &error) {
            QVERIFY(fillFails);
            QCOMPARE(error.logDescription(), QStringLiteral("the disk is full"));
        }

        for (const QString &suffix : earlierCopies)
            QCOMPARE(readFile(path + suffix), "earlier " + suffix.toUtf8());
        if (fillFails) {
            for (const QString &suffix : damagedFiles)
                QCOMPARE(readFile(path + suffix), QByteArray(8192, '\x5a') + suffix.toUtf8());
            QVERIFY(coordinator.openError());
            QVERIFY(coordinator.container().isInMemory());
            QCOMPARE(installed.size(), 0);
            QCOMPARE(QDir(f.storesPath()).entryList(QDir::Files).size(), damagedFiles.size() + earlierCopies.size());
            return;
        }
        QStringList expected;
        for (const QString &suffix : damagedFiles) {
            expected << path + suffix + keptSuffix;
            QCOMPARE(readFile(path + suffix + keptSuffix), QByteArray(8192, '\x5a') + suffix.toUtf8());
        }
        QCOMPARE(kept, expected);
        // Nothing the restore made on its way is left beside the new store.
        const QStringList left =
            QDir(f.storesPath()).entryList({uuidUpper(id) + QStringLiteral(".store.restor*")}, QDir::Files);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
        QVERIFY(!coordinator.openError());
        QVERIFY(!coordinator.container().isInMemory());
        QCOMPARE(installed.size(), 1);
        QCOMPARE(clientNames(coordinator.context()), QStringList{QStringLiteral("Restored")});
        QCOMPARE(coordinator.registry(), registry);

        // The next launch opens what was put in the damaged file's place.
        StoreCoordinator again(f.options());
        QVERIFY(!again.openError());
        QCOMPARE(clientNames(again.context()), QStringList{QStringLiteral("Restored")});
    }

    // A profile whose backups hold records had a store file holding them. One of this version that
    // lacks one of its tables has lost that table's records, and a file gone has lost them all, as
    // one emptied has: it is told and offered for a restore, and stays as it was found, neither made
    // whole again with that table empty nor made anew as an empty profile's.
    void aStoreLackingItsTablesOrItsFileIsToldWhileItsBackupsHoldRecords_data()
    {
        QTest::addColumn<QStringList>("dropped");
        // The key of what the alert says; none: the file opens.
        QTest::addColumn<QString>("told");
        const QString incomplete = QStringLiteral("store.error.incomplete");
        QTest::newRow("projects table gone") << QStringList{QStringLiteral("StoredProject")} << incomplete;
        QTest::newRow("clients table gone") << QStringList{QStringLiteral("StoredClient")} << incomplete;
        QStringList every;
        for (const RecordDescriptor *type : tevraSchemaV3().types)
            every << type->name;
        QTest::newRow("every table gone") << every << QStringLiteral("store.error.emptied");
        QTest::newRow("store file gone") << QStringList{QStringLiteral("file")} << QStringLiteral("store.error.missing");
        QTest::newRow("nothing gone") << QStringList() << QString();
        // A file written by an earlier build of this version, before the later bookkeeping tables.
        QStringList addedLater;
        const auto &types = tevraSchemaV3().types;
        for (auto type = types.begin() + qsizetype(tevraSchemaV3().typesInEveryFile); type != types.end(); ++type)
            addedLater << (*type)->name;
        QTest::newRow("an earlier build's file") << addedLater << QString();
    }
    void aStoreLackingItsTablesOrItsFileIsToldWhileItsBackupsHoldRecords()
    {
        QFETCH(QStringList, dropped);
        QFETCH(QString, told);
        Fixture f;
        const QUuid id = QUuid::createUuid();
        const QString path = f.onlyProfilesStorePath(id);
        {
            StoreContainer store(tevraSchemaV3(), path);
            StoreContext &context = store.mainContext();
            auto client = StoredClient::init(QStringLiteral("Acme"), std::nullopt, QUuid::createUuid());
            context.insert(client);
            context.insert(StoredProject::init(QUuid::createUuid(), QStringLiteral("Site"), std::nullopt, client, true,
                                               std::nullopt));
            context.save();
        }
        if (dropped == QStringList{QStringLiteral("file")}) {
            QVERIFY(QFile::remove(path));
        } else if (!dropped.isEmpty()) {
            {
                QSqlDatabase database =
                    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dropping"));
                database.setDatabaseName(path);
                QVERIFY(database.open());
                QSqlQuery query(database);
                for (const QString &table : dropped)
                    QVERIFY2(query.exec(QStringLiteral("DROP TABLE \"%1\"").arg(table)), qPrintable(table));
                query.finish();
                database.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("dropping"));
        }
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
        const bool existed = QFile::exists(path);
        const QByteArray before = readFile(path);

        StoreCoordinator::Options options = f.options();
        options.backupsHoldRecords = [id](const QString &, const QUuid &profileID) { return profileID == id; };
        {
            StoreCoordinator coordinator(options);
            QCOMPARE(coordinator.openError(), told.isEmpty() ? std::nullopt : std::optional(localizedText(told)));
            QCOMPARE(coordinator.container().isInMemory(), !told.isEmpty());
            if (told.isEmpty())
                QCOMPARE(clientNames(coordinator.context()), QStringList{QStringLiteral("Acme")});
        }
        if (!told.isEmpty()) {
            QCOMPARE(QFile::exists(path), existed);
            QCOMPARE(readFile(path), before);
        }
    }

    // Whether the backups of a profile whose store file is emptied or gone hold records is read from
    // the backup files whole, which for a profile of years takes a while: the launch does not wait
    // for it on the UI thread. Until it is read, the profile runs on its stand-in, told as the file
    // that failed to open, and the file stays as it was found.
    void theBackupsBehindAnEmptiedStoreAreReadOffTheUIThread_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("zero bytes") << "zero bytes";
        QTest::newRow("gone") << "missing";
    }
    void theBackupsBehindAnEmptiedStoreAreReadOffTheUIThread()
    {
        QFETCH(QString, file);
        Fixture f;
        const QUuid id = QUuid::createUuid();
        const QString path = f.onlyProfilesStoreHolding(id, QStringLiteral("Acme"));
        if (file == QLatin1String("zero bytes"))
            QVERIFY(QFile::resize(path, 0));
        else
            QVERIFY(QFile::remove(path));

        struct Read {
            QSemaphore launched;
            std::atomic<bool> onTheUIThread = false;
            std::atomic<bool> waitedForTheLaunch = false;
            std::atomic<bool> done = false;
        } read;
        StoreCoordinator::Options options = f.options();
        options.backupsHoldRecords = [&read, id](const QString &, const QUuid &profileID) {
            read.onTheUIThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            // On the UI thread, the launch can never come while the read holds it.
            read.waitedForTheLaunch = read.launched.tryAcquire(1, read.onTheUIThread ? 0 : 10'000);
            read.done = true;
            return profileID == id;
        };
        {
            StoreCoordinator coordinator(options);
            read.launched.release();
            QVERIFY(coordinator.openError());
            QVERIFY(coordinator.container().isInMemory());
            QTRY_VERIFY(read.done);
            QVERIFY2(!read.onTheUIThread, "the backups were read on the UI thread");
            QVERIFY(read.waitedForTheLaunch);
            QCoreApplication::processEvents();
            QVERIFY(coordinator.openError());
        }
        QCOMPARE(QFile::exists(path), file != QLatin1String("missing"));
        if (file != QLatin1String("missing"))
            QCOMPARE(QFileInfo(path).size(), 0);
    }

    // A store file emptied or gone beside a log that holds no commit (its header alone, or a first
    // frame cut short) holds nothing anywhere: with backups holding no records, it is a new profile's
    // file, as an emptied file alone is, not one whose recent changes a log still holds.
    void anEmptiedFileBesideALogHoldingNoCommitOpensAsANewProfiles_data()
    {
        QTest::addColumn<bool>("fileGone");
        QTest::addColumn<qint64>("logBytes");
        QTest::newRow("no log") << false << qint64(-1);
        QTest::newRow("log of 0 bytes") << false << qint64(0);
        QTest::newRow("log of its header alone") << false << qint64(32);
        QTest::newRow("log cut inside its first frame") << false << qint64(32 + 24 + 100);
        QTest::newRow("file gone, no log") << true << qint64(-1);
        QTest::newRow("file gone, log of its header alone") << true << qint64(32);
    }
    void anEmptiedFileBesideALogHoldingNoCommitOpensAsANewProfiles()
    {
        QFETCH(bool, fileGone);
        QFETCH(qint64, logBytes);
        Fixture f;
        const QUuid id = QUuid::createUuid();
        const QString path = f.onlyProfilesStoreHolding(id, QStringLiteral("Acme"));
        const QByteArray log = StoreFileDamage::committedLog(path, QStringLiteral("DELETE FROM StoredClient"));
        QVERIFY(log.size() > logBytes);
        QVERIFY(fileGone ? QFile::remove(path) : QFile::resize(path, 0));
        if (logBytes >= 0)
            writeFile(path + QStringLiteral("-wal"), log.left(logBytes));

        StoreCoordinator::Options options = f.options(0);
        options.backupsHoldRecords = [](const QString &, const QUuid &) { return false; };
        StoreCoordinator coordinator(options);
        QSignalSpy isNew(&coordinator, &StoreCoordinator::emptiedStoreIsNew);
        if (coordinator.openError()) {
            QVERIFY2(isNew.wait(5000), qPrintable(*coordinator.openError()));
            QVERIFY(coordinator.openEmptiedStoreAsNew());
        }
        QVERIFY2(!coordinator.openError(), qPrintable(*coordinator.openError()));
        QVERIFY(!coordinator.container().isInMemory());
        addClient(coordinator.context(), QStringLiteral("Kept"));
        QCOMPARE(clientNames(coordinator.context()), QStringList{QStringLiteral("Kept")});
    }

    // A store file emptied or gone beside a log is refused, the log kept as found, exactly when the
    // engine would read a commit from that log (or cannot tell): a commit frame torn by the crash
    // holds nothing, a commit before the torn transaction holds the data.
    void anEmptiedFileIsRefusedOnlyBesideALogTheEngineReadsACommitFrom_data()
    {
        QTest::addColumn<bool>("fileGone");
        QTest::addColumn<QString>("log");
        QTest::addColumn<bool>("refused");
        QTest::newRow("its only commit frame torn") << false << "torn commit" << false;
        QTest::newRow("file gone, its only commit frame torn") << true << "torn commit" << false;
        QTest::newRow("a commit, then the next transaction cut") << false << "commit, then cut" << true;
        QTest::newRow("file gone, a commit, then the next cut") << true << "commit, then cut" << true;
        QTest::newRow("a commit, then a frame of other salts") << false << "commit, then other salts" << true;
        QTest::newRow("its first frame of other salts") << false << "other salts" << true;
    }
    void anEmptiedFileIsRefusedOnlyBesideALogTheEngineReadsACommitFrom()
    {
        QFETCH(bool, fileGone);
        QFETCH(QString, log);
        QFETCH(bool, refused);
        Fixture f;
        const QUuid id = QUuid::createUuid();
        const QString path = f.onlyProfilesStoreHolding(id, QStringLiteral("Acme"));
        const QByteArray first =
            StoreFileDamage::committedLog(path, QStringLiteral("UPDATE StoredClient SET name = 'One'"));
        const qint64 frameSize = 24 + StoreFileDamage::pageSize(path);
        const qint64 frames = (first.size() - 32) / frameSize;
        QVERIFY(frames >= 1);
        QByteArray bytes = first;
        // Where frame `index` (counted from 0) starts.
        const auto frameAt = [&](qint64 index) { return 32 + index * frameSize; };
        if (log == QLatin1String("torn commit")) {
            bytes[frameAt(frames - 1) + 24 + 100] = char(bytes[frameAt(frames - 1) + 24 + 100] ^ 0x5a);
        } else if (log == QLatin1String("commit, then cut")) {
            // The next transaction's first frame, half written.
            bytes += first.mid(frameAt(0), frameSize / 2);
        } else if (log == QLatin1String("commit, then other salts")) {
            QByteArray other = first.mid(frameAt(0), frameSize);
            other.replace(8, 8, QByteArray(8, '\x5a'));
            bytes += other;
        } else if (log == QLatin1String("other salts")) {
            bytes.replace(frameAt(0) + 8, 8, QByteArray(8, '\x5a'));
        }
        QVERIFY(fileGone ? QFile::remove(path) : QFile::resize(path, 0));
        writeFile(path + QStringLiteral("-wal"), bytes);

        StoreCoordinator::Options options = f.options(0);
        options.backupsHoldRecords = [](const QString &, const QUuid &) { return false; };
        {
            StoreCoordinator coordinator(options);
            if (refused) {
                QCOMPARE(coordinator.openError(),
                         std::optional(localizedText(QStringLiteral("store.error.orphaned_log.keeping"))));
                QVERIFY(coordinator.container().isInMemory());
            } else {
                QSignalSpy isNew(&coordinator, &StoreCoordinator::emptiedStoreIsNew);
                if (coordinator.openError()) {
                    QVERIFY2(isNew.wait(5000), qPrintable(*coordinator.openError()));
                    QVERIFY(coordinator.openEmptiedStoreAsNew());
                }
                QVERIFY2(!coordinator.openError(), qPrintable(*coordinator.openError()));
                QVERIFY(!coordinator.container().isInMemory());
            }
            QTRY_VERIFY(!coordinator.isKeepingCopies());
        }
        if (refused)
            QCOMPARE(readFile(path + QStringLiteral("-wal")), bytes);
    }

    // A restore killed after it moved the damaged files aside and before it moved the new store,
    // whole on disk by then, into their place: the next launch opens the restored records, and what
    // was left of the damaged file goes with it. Killed while the new store was still being made,
    // nothing of it is taken for the profile's data.
    void aRestoreKilledBeforeItsLastStepIsFinishedAtTheNextLaunch_data()
    {
        QTest::addColumn<QStringList>("movedAside");
        QTest::addColumn<QStringList>("leftInPlace");
        QTest::addColumn<QString>("newStore");
        QTest::newRow("damaged files all moved aside")
            << QStringList{QString(), QStringLiteral("-wal"), QStringLiteral("-shm")} << QStringList{}
            << QStringLiteral(".restored");
        QTest::newRow("the damaged log not yet moved")
            << QStringList{QString()} << QStringList{QStringLiteral("-wal"), QStringLiteral("-shm")}
            << QStringLiteral(".restored");
        // The file was gone before the restore began.
        QTest::newRow("killed while the new store was made")
            << QStringList{} << QStringList{} << QStringLiteral(".restoring");
    }
    void aRestoreKilledBeforeItsLastStepIsFinishedAtTheNextLaunch()
    {
        QFETCH(QStringList, movedAside);
        QFETCH(QStringList, leftInPlace);
        QFETCH(QString, newStore);
        Fixture f;
        const QUuid id = QUuid::createUuid();
        const QString path = f.onlyProfilesStorePath(id);
        // Kept beside the damaged file, which holds data, under the names the engine pairs with it.
        const auto kept = [&path](const QString &suffix) { return path + QStringLiteral(".damaged") + suffix; };
        for (const QString &suffix : movedAside)
            writeFile(kept(suffix), QByteArray(8192, '\x5a') + suffix.toUtf8());
        for (const QString &suffix : leftInPlace)
            writeFile(path + suffix, QByteArray(8192, '\x5a') + suffix.toUtf8());
        {
            StoreContainer restored(tevraSchemaV3(), path + newStore);
            addClient(restored.mainContext(), QStringLiteral("Restored"));
            restored.makeFileStandAlone();
        }

        StoreCoordinator::Options options = f.options();
        options.backupsHoldRecords = [id](const QString &, const QUuid &profileID) { return profileID == id; };
        StoreCoordinator coordinator(options);
        for (const QString &suffix : movedAside + leftInPlace)
            QCOMPARE(readFile(kept(suffix)), QByteArray(8192, '\x5a') + suffix.toUtf8());
        if (newStore == QLatin1String(".restoring")) {
            QVERIFY(coordinator.openError());
            QVERIFY(coordinator.container().isInMemory());
            QVERIFY(!QFile::exists(path));
            return;
        }
        QVERIFY2(!coordinator.openError(), qPrintable(coordinator.openError().value_or(QString())));
        QVERIFY(!coordinator.container().isInMemory());
        QCOMPARE(clientNames(coordinator.context()), QStringList{QStringLiteral("Restored")});
        QVERIFY(!QFile::exists(path + newStore));
    }

    // A restore took a suffix and was killed after moving the damaged file aside, before its log;
    // sets kept earlier are files closed whole, so without a log. The next launch puts that log with
    // the file it belongs to, never beside an earlier set's file, which the engine would read it over.
    void aRestoreKilledBetweenItsMovesPairsTheLogWithItsOwnFile_data()
    {
        QTest::addColumn<QStringList>("earlierSets");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QByteArray>("note");
        // The user removed the oldest set (".damaged") and kept a later one; the restore left no note.
        QTest::newRow("the oldest set removed")
            << QStringList{QStringLiteral(".damaged-2")} << QStringLiteral(".damaged") << QByteArray();
        // The restore noted the suffix it took before its first move.
        QTest::newRow("sets on either side, noted")
            << QStringList{QStringLiteral(".damaged"), QStringLiteral(".damaged-3")} << QStringLiteral(".damaged-2")
            << QByteArray(".damaged-2");
    }
    void aRestoreKilledBetweenItsMovesPairsTheLogWithItsOwnFile()
    {
        QFETCH(QStringList, earlierSets);
        QFETCH(QString, taken);
        QFETCH(QByteArray, note);
        Fixture f;
        const QUuid id = QUuid::createUuid();
        const QString path = f.onlyProfilesStorePath(id);
        const QByteArray earlierSet = QByteArray(8192, '\x33');
        for (const QString &earlier : earlierSets)
            writeFile(path + earlier, earlierSet);
        const QByteArray log = QByteArray(8192, '\x5a') + "-wal";
        writeFile(path + taken, QByteArray(8192, '\x5a'));
        writeFile(path + QStringLiteral("-wal"), log);
        if (!note.isEmpty())
            writeFile(path + QStringLiteral(".restored-aside"), note);
        {
            StoreContainer restored(tevraSchemaV3(), path + QStringLiteral(".restored"));
            addClient(restored.mainContext(), QStringLiteral("Restored"));
            restored.makeFileStandAlone();
        }

        StoreCoordinator::Options options = f.options();
        options.backupsHoldRecords = [id](const QString &, const QUuid &profileID) { return profileID == id; };
        StoreCoordinator coordinator(options);

        QVERIFY2(!coordinator.openError(), qPrintable(coordinator.openError().value_or(QString())));
        QCOMPARE(clientNames(coordinator.context()), QStringList{QStringLiteral("Restored")});
        for (const QString &earlier : earlierSets) {
            QCOMPARE(readFile(path + earlier), earlierSet);
            QVERIFY2(
                !QFile::exists(path + earlier + QStringLiteral("-wal")),
                qPrintable(QStringLiteral("the log of the file kept as %1 now pairs with the earlier set's file %2")
                               .arg(taken, earlier)));
        }
        QCOMPARE(readFile(path + taken + QStringLiteral("-wal")), log);
        QVERIFY(!QFile::exists(path + QStringLiteral(".restored-aside")));
    }

    // A restore killed after its new store stood whole, before it moved the file that failed to open
    // aside (that file stayed, and opened again once what kept it from opening was gone): weeks of
    // work later the store file goes missing. The profile is told its file is missing and offered a
    // restore, never put back silently onto what that restore made long ago.
    void aRestoreLeftBesideAStoreThatOpenedIsNeverTakenForItLater()
    {
        Fixture f;
        const QUuid id = QUuid::createUuid();
        const QString path = f.onlyProfilesStorePath(id);
        {
            StoreContainer store(tevraSchemaV3(), path);
            addClient(store.mainContext(), QStringLiteral("Current"));
            store.makeFileStandAlone();
        }
        {
            StoreContainer restored(tevraSchemaV3(), path + QStringLiteral(".restored"));
            addClient(restored.mainContext(), QStringLiteral("Old restore"));
            restored.makeFileStandAlone();
        }
        StoreCoordinator::Options options = f.options(0);
        options.backupsHoldRecords = [id](const QString &, const QUuid &profileID) { return profileID == id; };
        {
            StoreCoordinator coordinator(options);
            QVERIFY(!coordinator.openError());
            QCOMPARE(clientNames(coordinator.context()), QStringList{QStringLiteral("Current")});
            addClient(coordinator.context(), QStringLiteral("Later"));
        }
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(path + suffix);

        StoreCoordinator coordinator(options);
        QVERIFY2(coordinator.openError(),
                 qPrintable(QStringLiteral("opened without a word, holding %1")
                                .arg(clientNames(coordinator.context()).join(QStringLiteral(", ")))));
        QVERIFY(coordinator.container().isInMemory());
    }

    // A store found damaged while it was open (its write-ahead log cut under it, found by a save or
    // only at the close) stays damaged for every later open of its profile until the user restores
    // it, clears the profile or deletes it; a launch, a rename or a switch away and back settles
    // nothing, and the file and its log stay as the damage left them.
    void aStoreFoundDamagedWhileOpenStaysSoUntilDealtWith_data()
    {
        QTest::addColumn<bool>("savedAfterTheCut");
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("opensDamaged");
        QTest::newRow("found at the close, launched again") << false << QStringLiteral("launch") << true;
        QTest::newRow("found at a save, launched again") << true << QStringLiteral("launch") << true;
        QTest::newRow("found at the close, switched away and back") << false << QStringLiteral("switch") << true;
        QTest::newRow("found at a save, renamed") << true << QStringLiteral("rename") << true;
        QTest::newRow("found at a save, restored") << true << QStringLiteral("restore") << false;
        QTest::newRow("found at a save, cleared") << true << QStringLiteral("clear") << false;
        QTest::newRow("found at the close, deleted") << false << QStringLiteral("delete") << false;
    }
    void aStoreFoundDamagedWhileOpenStaysSoUntilDealtWith()
    {
        QFETCH(bool, savedAfterTheCut);
        QFETCH(QString, then);
        QFETCH(bool, opensDamaged);
        Fixture f;
        const QString damaged = localizedText(QStringLiteral("store.error.damaged"));
        auto running = std::make_unique<StoreCoordinator>(f.options(0));
        StoreCoordinator &coordinator = *running;
        const QUuid work = coordinator.registry().activeID;
        const StoreProfile other{QUuid::createUuid(), QStringLiteral("Other"), SyncProviderKind::local,
                                 QDateTime::currentDateTimeUtc(), std::nullopt};
        coordinator.registry().profiles.append(other);
        coordinator.writeRegistry();
        const QString path = *coordinator.storeURL(coordinator.registry().activeProfile());
        for (int i = 0; i < 4; ++i)
            addClient(coordinator.context(), QStringLiteral("Client %1").arg(i));
        QVERIFY(QFile::resize(path + QStringLiteral("-wal"), 32));
        if (savedAfterTheCut) {
            addClient(coordinator.context(), QStringLiteral("After the cut"));
            QVERIFY(coordinator.hasUnsettledDamage());
            QVERIFY(coordinator.standInForDamagedStore());
        }
        // Whatever the engine would read of it next: the file and its log as the damage left them.
        QTRY_COMPARE(coordinator.retiredContainerCount(), 0);
        const QByteArray mainLeft = readFile(path);
        const QByteArray logLeft = readFile(path + QStringLiteral("-wal"));
        const auto restoreFill = [](StoreContext &context) {
            context.insert(StoredClient::init(QStringLiteral("Restored"), std::nullopt, QUuid::createUuid()));
            context.save();
        };

        if (then == QLatin1String("switch")) {
            awaitTask(coordinator.switchToProfile(other.id));
            QTRY_COMPARE(coordinator.retiredContainerCount(), 0);
            awaitTask(coordinator.switchToProfile(work));
            QCOMPARE(coordinator.openError(), std::optional(damaged));
        } else if (then == QLatin1String("rename")) {
            coordinator.renameProfile(work, QStringLiteral("Renamed"));
        } else if (then == QLatin1String("restore")) {
            coordinator.replaceDamagedStore(restoreFill);
        } else if (then == QLatin1String("clear")) {
            QVERIFY(awaitTask(coordinator.resetActiveProfile()));
        } else if (then == QLatin1String("delete")) {
            awaitTask(coordinator.switchToProfile(other.id));
            QTRY_COMPARE(coordinator.retiredContainerCount(), 0);
            awaitTask(coordinator.deleteProfile(work));
            QVERIFY2(QDir(f.storesPath()).entryList({uuidUpper(work) + QLatin1Char('*')}, QDir::Files).isEmpty(),
                     qPrintable(QDir(f.storesPath()).entryList(QDir::Files).join(u' ')));
            return;
        }
        // Quit.
        running.reset();

        StoreCoordinator next(f.options(0));
        QCOMPARE(next.registry().activeID, work);
        QCOMPARE(next.openError(), opensDamaged ? std::optional(damaged) : std::nullopt);
        if (opensDamaged) {
            QVERIFY(readFile(path) == mainLeft);
            QVERIFY(readFile(path + QStringLiteral("-wal")) == logLeft);
            // A restore at that launch settles it.
            next.replaceDamagedStore(restoreFill);
            QCOMPARE(clientNames(next.context()), QStringList{QStringLiteral("Restored")});
        }
        // The damaged files are kept aside, never deleted, when the user restored or cleared.
        if (then == QLatin1String("clear") || then == QLatin1String("restore") || opensDamaged)
            QVERIFY(readFile(path + QStringLiteral(".damaged")) == mainLeft);
    }

    void onlyAStandInIsReplaced()
    {
        Fixture f;
        StoreCoordinator coordinator(f.options());
        addClient(coordinator.context(), QStringLiteral("Acme"));
        bool filled = false;
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 coordinator.replaceDamagedStore([&filled](StoreContext &) { filled = true; }));
        QVERIFY(!filled);
        QCOMPARE(clientNames(coordinator.context()), QStringList{QStringLiteral("Acme")});
    }

    void retiredContainersAreReleasedOnTheirOwnSchedule()
    {
        Fixture f;
        StoreCoordinator coordinator(f.options(300));
        const StoreProfile work{QUuid::createUuid(), QStringLiteral("Work"), SyncProviderKind::local,
                                QDateTime::currentDateTimeUtc(), std::nullopt};
        coordinator.registry().profiles.append(work);
        const QUuid personal = coordinator.registry().activeID;

        coordinator.switchToProfile(work.id);
        QCOMPARE(coordinator.retiredContainerCount(), 1);
        QTest::qWait(150);
        coordinator.switchToProfile(personal);
        QCOMPARE(coordinator.retiredContainerCount(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(coordinator.retiredContainerCount(), 1, 250);
        QTRY_COMPARE_WITH_TIMEOUT(coordinator.retiredContainerCount(), 0, 400);
        QCOMPARE(StoreRegistry::load()->activeID, personal);
    }

    void switchingToTheActiveOrUnknownProfileChangesNothing()
    {
        Fixture f;
        StoreCoordinator coordinator(f.options());
        f.defaults.app.remove(QStringLiteral("storeRegistry"));
        coordinator.switchToProfile(coordinator.registry().activeID);
        coordinator.switchToProfile(QUuid::createUuid());
        QCOMPARE(coordinator.retiredContainerCount(), 0);
        QVERIFY(!f.defaults.app.contains(QStringLiteral("storeRegistry")));
    }

    void renameAndKind()
    {
        Fixture f;
        StoreCoordinator coordinator(f.options());
        const QUuid id = coordinator.registry().activeID;
        coordinator.renameProfile(id, QString());
        QCOMPARE(coordinator.registry().activeProfile().name, localizedText(QStringLiteral("profile.personal_name")));
        coordinator.renameProfile(id, QStringLiteral(" "));
        coordinator.setProfileKind(SyncProviderKind::harvest, id);
        QCOMPARE(StoreRegistry::load()->activeProfile().name, QStringLiteral(" "));
        QCOMPARE(StoreRegistry::load()->activeProfile().kind, SyncProviderKind::harvest);
    }

    void resetDeletesTheOldFilesOnlyAfterRelease()
    {
        Fixture f;
        StoreCoordinator coordinator(f.options(200));
        addClient(coordinator.context(), QStringLiteral("Old"));
        const StoreProfile before = coordinator.registry().activeProfile();
        const QString oldPath = *coordinator.storeURL(before);
        HarvestConfig{before.id}.save(1, QStringLiteral("Acme"), 2, QStringLiteral("Ada"));
        awaitTask(HarvestConfig{before.id}.setToken(QStringLiteral("secret")));

        QVERIFY(awaitTask(coordinator.resetActiveProfile()));
        const StoreProfile after = coordinator.registry().activeProfile();
        QCOMPARE(after.id, before.id);
        QCOMPARE(after.name, before.name);
        QCOMPARE(after.createdAt, before.createdAt);
        QVERIFY(after.storeFileID);
        QVERIFY(clientNames(coordinator.context()).isEmpty());
        QVERIFY(!HarvestConfig{before.id}.load());
        QVERIFY(!HarvestConfig{before.id}.token());
        QVERIFY(QFile::exists(oldPath));
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(oldPath), 1000);
        QVERIFY(!QFile::exists(oldPath + QStringLiteral("-wal")));
        QCOMPARE(StoreRegistry::load()->activeProfile().storeFileID, after.storeFileID);
    }

    // Clearing a profile that runs on its stand-in: the file that did not open may hold entries no
    // backup has; it is kept aside, byte for byte, and the profile goes on with an empty store.
    void resetOfAStoreThatDidNotOpenKeepsItsFileAside()
    {
        Fixture f;
        QString oldPath;
        {
            StoreCoordinator first(f.options(0));
            addClient(first.context(), QStringLiteral("Acme"));
            oldPath = *first.storeURL(first.registry().activeProfile());
        }
        QByteArray damaged = readFile(oldPath);
        QVERIFY(damaged.size() > 8192);
        damaged.replace(0, 8192, QByteArray(8192, '\x5a'));
        writeFile(oldPath, damaged);

        StoreCoordinator coordinator(f.options(0));
        QVERIFY(coordinator.openError());
        QVERIFY(awaitTask(coordinator.resetActiveProfile()));
        QVERIFY(!coordinator.openError());
        QVERIFY(clientNames(coordinator.context()).isEmpty());
        QVERIFY(*coordinator.storeURL(coordinator.registry().activeProfile()) != oldPath);
        // Past the release of the stand-in's container (at the next turn here), when a cleared store's
        // files go.
        QCoreApplication::processEvents();
        QVERIFY(!QFile::exists(oldPath));
        QCOMPARE(readFile(oldPath + QStringLiteral(".damaged")), damaged);
    }

    void deleteGuards_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("active") << "active";
        QTest::newRow("only profile") << "only";
        QTest::newRow("unknown") << "unknown";
    }
    void deleteGuards()
    {
        QFETCH(QString, which);
        Fixture f;
        StoreCoordinator coordinator(f.options());
        if (which != QLatin1String("only"))
            coordinator.registry().profiles.append({QUuid::createUuid(), QStringLiteral("Other"),
                                                    SyncProviderKind::local, QDateTime::currentDateTimeUtc(),
                                                    std::nullopt});
        const StoreRegistry before = coordinator.registry();
        const QUuid target = which == QLatin1String("unknown") ? QUuid::createUuid() : before.activeID;
        awaitTask(coordinator.deleteProfile(target));
        QCOMPARE(coordinator.registry(), before);
        QVERIFY(QFile::exists(*coordinator.storeURL(before.activeProfile())));
    }

    void deleteRemovesFilesSettingsAndCredentials()
    {
        Fixture f;
        StoreCoordinator coordinator(f.options(50));
        const QUuid personal = coordinator.registry().activeID;
        const StoreProfile work{QUuid::createUuid(), QStringLiteral("Work"), SyncProviderKind::harvest,
                                QDateTime::currentDateTimeUtc(), std::nullopt};
        coordinator.registry().profiles.append(work);
        coordinator.switchToProfile(work.id);
        addClient(coordinator.context(), QStringLiteral("Work client"));
        HarvestConfig{work.id}.save(1, QStringLiteral("Acme"), 2, QStringLiteral("Ada"));
        awaitTask(HarvestConfig{work.id}.setToken(QStringLiteral("secret")));
        SyncConfig{work.id}.setBaseURL(QUrl(QStringLiteral("https://sync.example.com")));
        awaitTask(SyncConfig{work.id}.setToken(QStringLiteral("token")));
        awaitTask(HarvestConfig{personal}.setToken(QStringLiteral("personal secret")));
        coordinator.switchToProfile(personal);
        QTRY_COMPARE(coordinator.retiredContainerCount(), 0);

        const QString path = *coordinator.storeURL(work);
        QFile::remove(path + QStringLiteral("-shm")); // a missing companion is no failure
        awaitTask(coordinator.deleteProfile(work.id));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(coordinator.registry().profiles.size(), 1);
        QCOMPARE(StoreRegistry::load()->profiles.size(), 1);
        QVERIFY(!HarvestConfig{work.id}.token());
        QVERIFY(!SyncConfig{work.id}.hasServerConnection());
        QVERIFY(f.defaults.standard.keys().filter(uuidUpper(work.id)).isEmpty());
        QCOMPARE(HarvestConfig{personal}.token(), std::optional(QStringLiteral("personal secret")));
    }

    // What a damage and a restore kept beside a profile's store (and beside the file an earlier
    // clearing replaced) goes with the profile; another profile's kept files stay.
    void deleteRemovesWhatDamageAndRestoresKept()
    {
        Fixture f;
        StoreCoordinator coordinator(f.options(50));
        const QUuid personal = coordinator.registry().activeID;
        const StoreProfile work{QUuid::createUuid(), QStringLiteral("Work"), SyncProviderKind::local,
                                QDateTime::currentDateTimeUtc(), QUuid::createUuid()};
        coordinator.registry().profiles.append(work);
        coordinator.registry().write();
        const QString store = *coordinator.storeURL(work);
        const QString cleared = f.storesPath() + QLatin1Char('/') + uuidUpper(work.id) + QStringLiteral(".store");
        const QString other = *coordinator.storeURL(*coordinator.registry().profile(personal));
        const QStringList kept{store + QStringLiteral(".damaged"),         store + QStringLiteral("-wal.damaged"),
                               store + QStringLiteral(".damaged-2"),       store + QStringLiteral("-shm.damaged-2"),
                               store + QStringLiteral(".restoring"),       store + QStringLiteral(".restoring-wal"),
                               store + QStringLiteral(".restored"),        store + QStringLiteral(".restored-shm"),
                               cleared + QStringLiteral(".damaged"),       store,
                               store + QStringLiteral("-wal")};
        for (const QString &path : kept)
            writeFile(path, "kept");
        const QStringList othersKept{other + QStringLiteral(".damaged"), other + QStringLiteral(".restored")};
        for (const QString &path : othersKept)
            writeFile(path, "other");

        awaitTask(coordinator.deleteProfile(work.id));
        for (const QString &path : kept)
            QVERIFY2(!QFile::exists(path), qPrintable(QFileInfo(path).fileName() + QStringLiteral(" was left")));
        for (const QString &path : othersKept)
            QCOMPARE(readFile(path), QByteArray("other"));
        QVERIFY(QFile::exists(other));
        QCOMPARE(coordinator.registry().profiles.size(), 1);
    }

    // A profile cleared once while its file was damaged goes on with a new file; that file is found
    // damaged too and the profile is cleared again. Each clearing kept the damaged file aside under
    // the name it had. Deleting the profile removes all it kept, not only what lies beside its first
    // and its current file.
    void deleteRemovesWhatEveryClearingKept()
    {
        Fixture f;
        StoreCoordinator coordinator(f.options(0));
        const QUuid personal = coordinator.registry().activeID;
        const StoreProfile work{QUuid::createUuid(), QStringLiteral("Work"), SyncProviderKind::local,
                                QDateTime::currentDateTimeUtc(), std::nullopt};
        coordinator.registry().profiles.append(work);
        coordinator.writeRegistry();
        awaitTask(coordinator.switchToProfile(work.id));
        for (int clearing = 0; clearing < 2; ++clearing) {
            QVERIFY(!coordinator.openError());
            addClient(coordinator.context(), QStringLiteral("Client %1").arg(clearing));
            const QString path = noteDamageAndReopen(coordinator, personal);
            QVERIFY(coordinator.openError());
            QVERIFY(awaitTask(coordinator.resetActiveProfile()));
            QTRY_COMPARE(coordinator.retiredContainerCount(), 0);
            QVERIFY(QFile::exists(path + QStringLiteral(".damaged")));
        }
        awaitTask(coordinator.switchToProfile(personal));
        QTRY_COMPARE(coordinator.retiredContainerCount(), 0);

        awaitTask(coordinator.deleteProfile(work.id));
        const QString personalFile = QFileInfo(*coordinator.storeURL(coordinator.registry().activeProfile())).fileName();
        const QStringList left = filesNotOf(f.storesPath(), personalFile);
        QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("left of the deleted profile: ") + left.join(u' ')));
    }

    // A restore keeps the damaged file beside the profile's store; a later clearing replaces that
    // store by a new file and leaves what the restore kept. Deleting the profile removes that too,
    // and nothing of another profile, even when what lies beside the deleted one names its file.
    void deleteRemovesWhatARestoreKeptBeforeAClearing()
    {
        Fixture f;
        StoreCoordinator coordinator(f.options(0));
        const QUuid personal = coordinator.registry().activeID;
        const QString personalStore = *coordinator.storeURL(coordinator.registry().activeProfile());
        const StoreProfile work{QUuid::createUuid(), QStringLiteral("Work"), SyncProviderKind::local,
                                QDateTime::currentDateTimeUtc(), std::nullopt};
        coordinator.registry().profiles.append(work);
        coordinator.writeRegistry();
        awaitTask(coordinator.switchToProfile(work.id));
        // Cleared once, so its file is no longer named after the profile.
        QVERIFY(awaitTask(coordinator.resetActiveProfile()));
        addClient(coordinator.context(), QStringLiteral("Acme"));
        const QString path = noteDamageAndReopen(coordinator, personal);
        QVERIFY(coordinator.openError());
        coordinator.replaceDamagedStore([](StoreContext &context) { addClient(context, QStringLiteral("Restored")); });
        QVERIFY(QFile::exists(path + QStringLiteral(".damaged")));
        QVERIFY(awaitTask(coordinator.resetActiveProfile()));
        QTRY_COMPARE(coordinator.retiredContainerCount(), 0);
        QVERIFY(!QFile::exists(path));
        QVERIFY(QFile::exists(path + QStringLiteral(".damaged")));
        awaitTask(coordinator.switchToProfile(personal));
        QTRY_COMPARE(coordinator.retiredContainerCount(), 0);
        // What Personal kept of a damage of its own, and beside Work a mark naming Personal's file.
        QFile personalKept(personalStore + QStringLiteral(".damaged"));
        QVERIFY(personalKept.open(QIODevice::WriteOnly) && personalKept.write("kept") == 4);
        personalKept.close();
        QFile foreignMark(f.storesPath() + QLatin1Char('/') + uuidUpper(work.id) + QStringLiteral(".store-kept-")
                          + uuidUpper(personal));
        QVERIFY(foreignMark.open(QIODevice::WriteOnly));
        foreignMark.close();

        awaitTask(coordinator.deleteProfile(work.id));
        const QString personalFile = QFileInfo(personalStore).fileName();
        const QStringList left = filesNotOf(f.storesPath(), personalFile);
        QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("left of the deleted profile: ") + left.join(u' ')));
        QCOMPARE(readFile(personalKept.fileName()), QByteArray("kept"));
        QVERIFY(QFile::exists(personalStore));
    }

    // The user erases a profile's data: the file that held it goes once the store replacing it has
    // settled. The application ends before that (a crash, a power loss), so the file with the erased
    // data stays beside the new one, named after the profile (its first clearing) or after a file
    // an earlier clearing made. Deleting the profile later removes it too: nothing the user erased
    // stays on the disk of a profile they deleted.
    void deleteRemovesTheFileAnInterruptedClearingLeft_data()
    {
        QTest::addColumn<int>("earlierClearings");
        QTest::newRow("its first clearing cut short") << 0;
        QTest::newRow("its second clearing cut short") << 1;
    }
    void deleteRemovesTheFileAnInterruptedClearingLeft()
    {
        QFETCH(int, earlierClearings);
        Fixture f;
        QUuid personal;
        const StoreProfile work{QUuid::createUuid(), QStringLiteral("Work"), SyncProviderKind::local,
                                QDateTime::currentDateTimeUtc(), std::nullopt};
        {
            StoreCoordinator coordinator(f.options(0));
            personal = coordinator.registry().activeID;
            coordinator.registry().profiles.append(work);
            coordinator.writeRegistry();
            awaitTask(coordinator.switchToProfile(work.id));
            for (int clearing = 0; clearing < earlierClearings; ++clearing) {
                QVERIFY(awaitTask(coordinator.resetActiveProfile()));
                QTRY_COMPARE(coordinator.retiredContainerCount(), 0);
            }
            addClient(coordinator.context(), QStringLiteral("Erased"));
        }
        // The files as the end left them: the clearing done, the old file not yet removed.
        QMap<QString, QByteArray> leftByTheEnd;
        {
            StoreCoordinator coordinator(f.options(3'600'000));
            QCOMPARE(coordinator.registry().activeID, work.id);
            QVERIFY(awaitTask(coordinator.resetActiveProfile()));
            QCOMPARE(coordinator.retiredContainerCount(), 1);
            leftByTheEnd = filesIn(f.storesPath());
        }
        QVERIFY(putBack(f.storesPath(), leftByTheEnd));

        StoreCoordinator coordinator(f.options(0));
        QVERIFY(!coordinator.openError());
        QCOMPARE(clientNames(coordinator.context()), QStringList{});
        awaitTask(coordinator.switchToProfile(personal));
        QTRY_COMPARE(coordinator.retiredContainerCount(), 0);
        awaitTask(coordinator.deleteProfile(work.id));
        QCOMPARE(coordinator.registry().profiles.size(), 1);
        const QString personalFile = QFileInfo(*coordinator.storeURL(coordinator.registry().activeProfile())).fileName();
        const QStringList left = filesNotOf(f.storesPath(), personalFile);
        QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("left of the deleted profile: ") + left.join(u' ')));
    }

    // The user erases the data of the profile they work in; the application ends (a crash, a power
    // loss) before the file that held it was removed. The next launch opens the cleared profile and
    // the user works on in it: what they erased does not stay on the disk for as long as the
    // profile is kept.
    void dataErasedByAClearingCutShortLeavesTheDiskOnceTheProfileRunsOn()
    {
        Fixture f;
        const QByteArray erased = QByteArrayLiteral("Erased client 7f3a");
        {
            StoreCoordinator coordinator(f.options(0));
            // A clearing first, so the file then replaced is named after no profile.
            QVERIFY(awaitTask(coordinator.resetActiveProfile()));
            QTRY_COMPARE(coordinator.retiredContainerCount(), 0);
            addClient(coordinator.context(), QString::fromLatin1(erased));
        }
        QMap<QString, QByteArray> leftByTheEnd;
        {
            StoreCoordinator coordinator(f.options(3'600'000));
            QVERIFY(awaitTask(coordinator.resetActiveProfile()));
            QCOMPARE(coordinator.retiredContainerCount(), 1);
            const QDir stores(f.storesPath());
            for (const QString &name : stores.entryList(QDir::Files | QDir::Hidden))
                leftByTheEnd.insert(name, readFile(stores.filePath(name)));
        }
        QDir(f.storesPath()).removeRecursively();
        QDir().mkpath(f.storesPath());
        for (auto it = leftByTheEnd.cbegin(); it != leftByTheEnd.cend(); ++it) {
            QFile file(f.storesPath() + QLatin1Char('/') + it.key());
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(it.value()) == it.value().size());
        }
        const auto holdingTheErased = [&f, &erased] {
            QStringList holding;
            const QDir stores(f.storesPath());
            for (const QString &name : stores.entryList(QDir::Files | QDir::Hidden))
                if (readFile(stores.filePath(name)).contains(erased))
                    holding << name;
            return holding;
        };
        QVERIFY(!holdingTheErased().isEmpty());

        StoreCoordinator coordinator(f.options(0));
        QVERIFY(!coordinator.openError());
        QCOMPARE(clientNames(coordinator.context()), QStringList{});
        addClient(coordinator.context(), QStringLiteral("Kept"));
        QTRY_VERIFY2(holdingTheErased().isEmpty(),
                     qPrintable(QStringLiteral("the erased data is still in: ") + holdingTheErased().join(u' ')));
        QCOMPARE(clientNames(coordinator.context()), QStringList{QStringLiteral("Kept")});
    }

    // The same end cut short, seen from what stays: what a damage or a restore kept beside the file
    // the clearing replaced is the user's to look at until they delete the profile, and the other
    // profile's files are not touched. The leftover goes at the next launch, whether the cleared
    // profile is the one it opens or another is.
    void whatWasKeptBesideAFileAClearingReplacedStays_data()
    {
        QTest::addColumn<bool>("launchedIntoAnother");
        QTest::newRow("launched into the cleared profile") << false;
        QTest::newRow("launched into another profile") << true;
    }
    void whatWasKeptBesideAFileAClearingReplacedStays()
    {
        QFETCH(bool, launchedIntoAnother);
        Fixture f;
        const QByteArray erased = QByteArrayLiteral("Erased client 51c9");
        const StoreProfile work{QUuid::createUuid(), QStringLiteral("Work"), SyncProviderKind::local,
                                QDateTime::currentDateTimeUtc(), std::nullopt};
        QUuid personal;
        QString replaced;
        {
            StoreCoordinator coordinator(f.options(0));
            personal = coordinator.registry().activeID;
            addClient(coordinator.context(), QStringLiteral("Personal client"));
            coordinator.registry().profiles.append(work);
            coordinator.writeRegistry();
            awaitTask(coordinator.switchToProfile(work.id));
            QVERIFY(awaitTask(coordinator.resetActiveProfile()));
            QTRY_COMPARE(coordinator.retiredContainerCount(), 0);
            addClient(coordinator.context(), QString::fromLatin1(erased));
            replaced = *coordinator.storeURL(coordinator.registry().activeProfile());
        }
        const QStringList kept{replaced + QStringLiteral(".damaged"), replaced + QStringLiteral("-wal.damaged"),
                               replaced + QStringLiteral(".damaged-2")};
        for (const QString &path : kept)
            writeFile(path, "kept " + QFileInfo(path).fileName().toLatin1());
        QMap<QString, QByteArray> leftByTheEnd;
        {
            StoreCoordinator coordinator(f.options(3'600'000));
            QVERIFY(awaitTask(coordinator.resetActiveProfile()));
            if (launchedIntoAnother)
                awaitTask(coordinator.switchToProfile(personal));
            leftByTheEnd = filesIn(f.storesPath());
        }
        QVERIFY(putBack(f.storesPath(), leftByTheEnd));
        QVERIFY(readFile(replaced).contains(erased) || readFile(replaced + QStringLiteral("-wal")).contains(erased));

        StoreCoordinator coordinator(f.options(0));
        QCOMPARE(coordinator.registry().activeID, launchedIntoAnother ? personal : work.id);
        QTRY_VERIFY2(!QFile::exists(replaced) && !QFile::exists(replaced + QStringLiteral("-wal")),
                     qPrintable(QStringLiteral("the erased data is still in: ") + replaced));
        for (const QString &path : kept)
            QCOMPARE(readFile(path), "kept " + QFileInfo(path).fileName().toLatin1());
        if (launchedIntoAnother) {
            QCOMPARE(clientNames(coordinator.context()), QStringList{QStringLiteral("Personal client")});
        } else {
            QCOMPARE(clientNames(coordinator.context()), QStringList{});
            // The other profile's files, not open, are as the end left them.
            const QString personalFile = uuidUpper(personal) + QStringLiteral(".store");
            for (auto it = leftByTheEnd.cbegin(); it != leftByTheEnd.cend(); ++it) {
                if (it.key().startsWith(personalFile))
                    QCOMPARE(readFile(f.storesPath() + QLatin1Char('/') + it.key()), it.value());
            }
        }
    }

    void eraseRemovesEverything()
    {
        Fixture f;
        StoreCoordinator coordinator(f.options(50));
        const QUuid personal = coordinator.registry().activeID;
        const StoreProfile work{QUuid::createUuid(), QStringLiteral("Work"), SyncProviderKind::local,
                                QDateTime::currentDateTimeUtc(), std::nullopt};
        coordinator.registry().profiles.append(work);
        coordinator.registry().write();
        for (const QUuid &id : {personal, work.id}) {
            awaitTask(HarvestConfig{id}.setToken(QStringLiteral("secret")));
            awaitTask(SyncConfig{id}.setToken(QStringLiteral("token")));
            SyncConfig{id}.setCursor(QStringLiteral("c"));
            f.defaults.standard.setValue(QStringLiteral("sync.deviceId.") + uuidUpper(id), QStringLiteral("d"));
            f.defaults.app.setValue(QStringLiteral("inactivityReminder.") + uuidUpper(id), QByteArray("{}"));
        }
        f.defaults.app.setValue(QStringLiteral("summaryMode"), QStringLiteral("todayTotal"));

        awaitTask(coordinator.eraseAllProfiles());
        QVERIFY(!QDir(f.storesPath()).exists());
        QVERIFY(!f.defaults.app.contains(QStringLiteral("storeRegistry")));
        QCOMPARE(f.defaults.app.keys(), QStringList{QStringLiteral("summaryMode")});
        QVERIFY(f.defaults.standard.keys().isEmpty());
        QCOMPARE(f.credentials.count(), 0);
        QCOMPARE(coordinator.registry().profiles.size(), 2);
    }

    void profileDeletionWaitsForTheKeychainWithoutANestedLoop()
    {
        EphemeralDefaults defaults;
        QTemporaryDir folder;
        FakeKeychain keychain;
        StoreCoordinator coordinator(StoreCoordinator::Options{false, folder.path(), 10});
        const StoreProfile work{QUuid::createUuid(), QStringLiteral("Work"), SyncProviderKind::harvest,
                                QDateTime::currentDateTimeUtc(), std::nullopt};
        coordinator.registry().profiles.append(work);
        const FakeKeychain::Key harvestToken{HarvestConfig::keychainService(), HarvestConfig{work.id}.tokenAccount()};
        keychain.items.insert(harvestToken, QStringLiteral("secret"));
        keychain.holdJobs = true;

        bool queuedSlotRan = false;
        QTimer::singleShot(0, this, [&queuedSlotRan] { queuedSlotRan = true; });
        bool callerResumed = false;
        const auto caller = [&]() -> QCoro::Task<> {
            co_await coordinator.deleteProfile(work.id);
            callerResumed = true;
        };
        auto deletion = caller();
        QVERIFY(!queuedSlotRan); // the call ran no event loop of its own
        QCOMPARE(keychain.pendingJobs(), 2);
        QCOMPARE(coordinator.registry().profiles.size(), 1);

        QTest::qWait(20); // other work runs while the keychain answers, but not the caller's rest
        QVERIFY(queuedSlotRan);
        QVERIFY(!callerResumed);

        keychain.releaseJobs();
        awaitTask(std::move(deletion));
        QVERIFY(callerResumed);
        QVERIFY(!keychain.items.contains(harvestToken));
    }

    // Tokens are read for a remote profile when it becomes active; a local one never asks the keychain.
    void switchingLoadsTheNewProfilesCredentials()
    {
        EphemeralDefaults defaults;
        QTemporaryDir folder;
        FakeKeychain keychain;
        StoreCoordinator coordinator(StoreCoordinator::Options{false, folder.path(), 10});
        const QUuid personal = coordinator.registry().activeID;
        const StoreProfile work{QUuid::createUuid(), QStringLiteral("Work"), SyncProviderKind::harvest,
                                QDateTime::currentDateTimeUtc(), std::nullopt};
        coordinator.registry().profiles.append(work);
        keychain.items.insert({HarvestConfig::keychainService(), HarvestConfig{personal}.tokenAccount()},
                              QStringLiteral("personal secret"));
        keychain.items.insert({HarvestConfig::keychainService(), HarvestConfig{work.id}.tokenAccount()},
                              QStringLiteral("work secret"));

        awaitTask(coordinator.completeStartUp());
        QVERIFY(!HarvestConfig{personal}.token());

        keychain.holdJobs = true;
        auto switched = coordinator.switchToProfile(work.id);
        QCOMPARE(coordinator.registry().activeID, work.id);
        QVERIFY(!switched.isReady());
        QVERIFY(!HarvestConfig{work.id}.token());
        keychain.holdJobs = false;
        keychain.releaseJobs();
        awaitTask(std::move(switched));
        QCOMPARE(HarvestConfig{work.id}.token(), std::optional(QStringLiteral("work secret")));

        keychain.holdJobs = true;
        QVERIFY(coordinator.switchToProfile(personal).isReady());
        QCOMPARE(keychain.pendingJobs(), 0);
    }

    void damagedRegistryRecoversProfilesFromStoreFiles()
    {
        Fixture f;
        QUuid workID;
        {
            StoreCoordinator coordinator(f.options(10));
            const StoreProfile work{QUuid::createUuid(), QStringLiteral("Work"), SyncProviderKind::local,
                                    QDateTime::currentDateTimeUtc(), std::nullopt};
            workID = work.id;
            coordinator.registry().profiles.append(work);
            coordinator.switchToProfile(work.id);
            addClient(coordinator.context(), QStringLiteral("Work client"));
        }
        // One unknown kind in the stored registry: only that profile is unreadable.
        QByteArray stored = *f.defaults.app.dataValue(QStringLiteral("storeRegistry"));
        stored.replace("\"kind\":\"local\",\"name\":\"Work\"", "\"kind\":\"dropbox\",\"name\":\"Work\"");
        stored.replace("\"name\":\"Work\",\"kind\":\"local\"", "\"name\":\"Work\",\"kind\":\"dropbox\"");
        QVERIFY(stored.contains("dropbox"));
        f.defaults.app.setValue(QStringLiteral("storeRegistry"), stored);

        StoreCoordinator coordinator(f.options());
        QCOMPARE(coordinator.registry().profiles.size(), 2);
        QCOMPARE(coordinator.registry().profiles.at(0).name, localizedText(QStringLiteral("profile.personal_name")));
        QCOMPARE(coordinator.registry().profiles.at(1).id, workID);
        QCOMPARE(f.defaults.app.dataValue(QStringLiteral("storeRegistry.damaged")), std::optional(stored));
        coordinator.switchToProfile(workID);
        QCOMPARE(clientNames(coordinator.context()), QStringList{QStringLiteral("Work client")});
    }

    void inMemoryCoordinatorHasNoFiles()
    {
        Fixture f;
        StoreCoordinator coordinator(StoreCoordinator::Options{true, std::nullopt, 10});
        QVERIFY(coordinator.isInMemory());
        QCOMPARE(coordinator.registry().activeProfile().name, localizedText(QStringLiteral("profile.demo_name")));
        QVERIFY(!coordinator.storeURL(coordinator.registry().activeProfile()));
        QVERIFY(!f.defaults.app.contains(QStringLiteral("storeRegistry")));
        addClient(coordinator.context(), QStringLiteral("Demo"));
        const StoreProfile other{QUuid::createUuid(), QStringLiteral("Other"), SyncProviderKind::local,
                                 QDateTime::currentDateTimeUtc(), std::nullopt};
        coordinator.registry().profiles.append(other);
        coordinator.switchToProfile(other.id);
        QVERIFY(clientNames(coordinator.context()).isEmpty());
    }
};

TICKWELL_TEST(StoreCoordinatorTest)
#include "StoreCoordinatorTest.moc"
