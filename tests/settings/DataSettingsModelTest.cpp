/*
 * Checks the data settings: which rows show, how backups are started and described, and above all
 * that clearing the database removes nothing its safety copy lacks. Scene pairs an in-memory
 * application with a backup service that records its calls, while BackupServiceScene runs the real
 * service, mostly on files. A clear goes through requestClear, then confirmClear, which writes the
 * safety copy, then a queued store switch that empties the profile on a later turn of the event
 * loop. The tests follow that switch through storeGeneration, so they read its value before
 * letting the event loop run.
 */
#include "AppModelFixture.h"
#include "AwaitTask.h"
#include "BackupServiceScene.h"
#include "FixedClock.h"
#include "RecordingBackupService.h"
#include "SeededModelRun.h"
#include "TestRegistry.h"
#include "UnopenableStore.h"
#include "backup/BackupDocumentBuilder.h"
#include "backup/BackupDocumentReader.h"
#include "backup/BackupIO.h"
#include "model/TevraSchema.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContainer.h"
#include "prefs/BundleInfo.h"
#include "settings/DataSettingsModel.h"
#include "text/UuidText.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The clock of each Scene stands at this moment, so ages such as "30 seconds ago" are exact and do
// not depend on how fast the test runs.
const QDateTime now(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC);

struct Scene {
    FixedClock clock{now};
    AppModelFixture app;
    RecordingBackupService backups;
    // Holds on to the two members above, so it has to be declared after them: built last and
    // destroyed first.
    DataSettingsModel data{app.model, backups};
    QStringList opened;

    Scene()
    {
        // The opener captures this, so a Scene has to stay where it was built. It also keeps the
        // tests from starting a real file manager.
        data.setFolderOpener([this](const QString &folder) { opened << folder; });
    }
    // Asks for the context anew at each call, since a store switch may have put another store in
    // place of the one counted before.
    qint64 entries() { return app.context().fetchCount<StoredEntry>(FetchDescriptor()); }
};

// Runs the event loop until the model's queued store switches are done.
void settle(AppModel &model)
{
    // The wait is for a change from the value at the moment of the call. Call this while the
    // switch is still to come: after it has happened the number stays put and the wait times out.
    const int generation = model.storeGeneration();
    QTRY_VERIFY(model.storeGeneration() != generation);
}

// A switch ahead in the queue still waits for the keychain until `keychain` fires: whatever is
// queued meanwhile waits behind it.
void holdSwitchesUntil(AppModel &model, QTimer &keychain)
{
    // The queued switch refers to this timer, so the timer has to live until the switch is over.
    // Callers let it go with start(0).
    keychain.setSingleShot(true);
    model.scheduleStoreSwitch(false, [&keychain]() -> QCoro::Task<> { co_await qCoro(&keychain, &QTimer::timeout); });
    // One turn of the event loop lets the switch begin and reach its wait. A timeout fired before
    // anyone awaits it would be lost, and the queue would stay held.
    QTest::qWait(0);
}

// Creates the file, and is true if some bytes could be written. The tests put such a file where a
// folder belongs, so that making the folder fails.
bool isFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("in the way") > 0;
}

} // namespace

class DataSettingsModelTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row departs from the defaults, "S--M---", in as little as it can, so a wrong letter
    // points to one rule. For example, with automatic backups off, both stored times are present
    // and still S, L and F all go, leaving "---M---".
    void visibility_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<bool>("lastTime");
        QTest::addColumn<bool>("failureTime");
        QTest::addColumn<int>("manual");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("includesClients");
        QTest::addColumn<bool>("debug");
        // schedule, last backup, failure, manual section, connected note, managed note, debug
        QTest::addColumn<QString>("shown");
        // The access level travels through the table as an int and is cast back to FeatureAccess
        // when the provider is set up.
        const int rw = int(FeatureAccess::readWrite);
        QTest::newRow("defaults") << true << false << false << rw << false << true << false << "S--M---";
        QTest::newRow("automatic off hides its rows")
            << false << true << true << rw << false << true << false << "---M---";
        QTest::newRow("last time") << true << true << false << rw << false << true << false << "SL-M---";
        QTest::newRow("failure alone") << true << false << true << rw << false << true << false << "S-FM---";
        QTest::newRow("both") << true << true << true << rw << false << true << false << "SLFM---";
        // Only an unavailable feature hides the manual section; read-only access in the next row
        // still shows it.
        QTest::newRow("manual unavailable")
            << true << false << false << int(FeatureAccess::unavailable) << false << true << false << "S------";
        QTest::newRow("manual read-only")
            << true << false << false << int(FeatureAccess::readOnly) << false << true << false << "S--M---";
        QTest::newRow("connected") << true << false << false << rw << true << true << false << "S--MC--";
        QTest::newRow("without clients and projects")
            << true << false << false << rw << false << false << false << "S--M-N-";
        QTest::newRow("debug") << true << false << false << rw << false << true << true << "S--M--D";
    }
    void visibility()
    {
        QFETCH(bool, automatic);
        QFETCH(bool, lastTime);
        QFETCH(bool, failureTime);
        QFETCH(int, manual);
        QFETCH(bool, connected);
        QFETCH(bool, includesClients);
        QFETCH(bool, debug);
        QFETCH(QString, shown);
        Scene s;
        s.app.prefs.setAutomaticBackupsEnabled(automatic);
        // Without these calls the times stay unset, which is the state of a profile that has had
        // no automatic backup and no failure.
        if (lastTime)
            s.app.prefs.setLastAutomaticBackupAt(now.addDays(-1));
        if (failureTime)
            s.app.prefs.setLastAutomaticBackupFailedAt(now.addSecs(-60));
        s.app.provider().capabilitiesValue.manualBackups = FeatureAccess(manual);
        s.app.provider().connected = connected;
        s.backups.includesProjectsAndClients = includesClients;
        s.app.prefs.setDebugModeEnabled(debug);
        QString actual;
        actual += s.data.showsSchedule() ? 'S' : '-';
        actual += s.data.showsLastBackup() ? 'L' : '-';
        actual += s.data.showsFailure() ? 'F' : '-';
        actual += s.data.showsManualBackup() ? 'M' : '-';
        // The connected and managed notes sit inside the manual section, so they count as shown
        // only if the section itself is.
        actual += s.data.showsManualBackup() && s.data.isProviderConnected() ? 'C' : '-';
        actual += s.data.showsManualBackup() && s.data.showsManagedBackupNote() ? 'N' : '-';
        actual += s.data.showsDebug() ? 'D' : '-';
        QCOMPARE(actual, shown);
        // The fixture's store lives in memory.
        QVERIFY(s.data.showsDemoMode());
    }

    void aStoreOnDiskShowsNoDemoMode()
    {
        // This scene keeps its store in a file, which is what turns the answer round from the
        // in-memory one checked at the end of the visibility test.
        BackupServiceScene s;
        RecordingBackupService backups;
        DataSettingsModel data(s.app.model, backups);
        QVERIFY(!data.showsDemoMode());
    }

    void profileCountText_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        // Zero uses the plural text with its number. One has a text of its own and takes no
        // argument.
        QTest::newRow("0") << qint64(0) << localizedText(QStringLiteral("profiles.count.many"), {"0"});
        QTest::newRow("1") << qint64(1) << localizedText(QStringLiteral("profiles.count.one"));
        QTest::newRow("3") << qint64(3) << localizedText(QStringLiteral("profiles.count.many"), {"3"});
    }
    void profileCountText()
    {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QCOMPARE(DataSettingsModel::profileCountText(count), text);
    }

    // The backup is 30 seconds old and reads as just now. After the clock moves on by 60 it is 90
    // seconds old, and the tick has to announce that the text is out of date. The timer runs only
    // while the settings are shown.
    void theLastBackupAgesOnceAMinuteWhileShown()
    {
        Scene s;
        s.app.prefs.setLastAutomaticBackupAt(now.addSecs(-30));
        s.app.prefs.setLastAutomaticBackupProfileCount(1);
        const QString justNow = localizedText(QStringLiteral("time.relative.just_now"));
        QVERIFY(!s.data.isTicking());
        s.data.setShown(true);
        QVERIFY(s.data.isTicking());
        QCOMPARE(s.data.lastBackupText(),
                 localizedText(QStringLiteral("settings.data.last_backup.value"),
                               {justNow, localizedText(QStringLiteral("profiles.count.one"))}));
        // Found as a child object, so the timer has to keep the model as its QObject parent.
        auto *timer = s.data.findChild<QTimer *>();
        QVERIFY(timer);
        QCOMPARE(timer->interval(), DataSettingsModel::lastBackupTickMs);
        s.clock.advance(60);
        // The spy has to listen before the interval is shortened, or the tick could pass unseen.
        QSignalSpy changed(&s.data, &DataSettingsModel::changed);
        // The true interval is checked above. Setting a new one on a running timer restarts it, so
        // the tick comes after a millisecond instead of a real wait.
        timer->setInterval(1);
        QVERIFY(changed.wait());
        QVERIFY(!s.data.lastBackupText().startsWith(justNow));
        QVERIFY(s.data.lastBackupText().contains(QStringLiteral("1")));
        s.data.setShown(false);
        QVERIFY(!s.data.isTicking());
    }

    // The run is stamped with the fixed time of the scene, and there is exactly one; a time taken
    // from the system clock would not match.
    void backUpNowUsesTheApplicationClock()
    {
        Scene s;
        s.data.backUpNow();
        QCOMPARE(s.backups.automaticRuns, QList<QDateTime>{now});
    }

    void openingTheBackupsFolder()
    {
        Scene s;
        // The service knows no backups folder yet, so there is nothing to open and the opener must
        // not be called.
        s.data.openBackupsFolder();
        QVERIFY(s.opened.isEmpty());
        QTemporaryDir data;
        const QString folder = QDir(data.path()).filePath(QStringLiteral("Backups"));
        // The folder is named but not yet on disk. Opening it has to create it first, as an
        // automatic backup may never have run.
        s.backups.backupsDirectoryValue = folder;
        s.data.openBackupsFolder();
        QCOMPARE(s.opened, QStringList{folder});
        QVERIFY(QFileInfo(folder).isDir());
    }

    void nothingIsOpenedUnderTheTestRunnerWithoutAnOpener()
    {
        FixedClock clock{now};
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("TICKWELL_TEST_RUNNER"), QStringLiteral("1"));
        // The environment marks a test runner and no opener is set below, so the model is left
        // with its own way of opening folders.
        AppModelFixture app(AppModel::Options{LaunchEnvironment{{}, environment}});
        RecordingBackupService backups;
        QTemporaryDir data;
        backups.backupsDirectoryValue = QDir(data.path()).filePath(QStringLiteral("Backups"));
        DataSettingsModel model(app.model, backups);
        // Would open a file manager on the developer's desktop.
        model.openBackupsFolder();
        // The folder is made before it is opened, as the test above shows, so its absence tells
        // that the call stopped before doing anything.
        QVERIFY(!QFileInfo::exists(*backups.backupsDirectoryValue));
    }

    void cancellingTheClearErasesNothing()
    {
        Scene s;
        s.app.entry(now.addSecs(-3600), 600);
        s.app.commit();
        s.data.requestClear();
        QVERIFY(s.data.isConfirmingClear());
        s.data.cancelClear();
        QVERIFY(!s.data.isConfirmingClear());
        // Cancelling takes the request back, and confirming without a request does nothing: no
        // copy is written and no switch is queued.
        awaitTask(s.data.confirmClear());
        QTest::qWait(0);
        QCOMPARE(s.entries(), 1);
        QVERIFY(s.backups.safetyCopies.isEmpty());
    }

    void clearingCopiesFirstThenErasesLater()
    {
        Scene s;
        s.app.entry(now.addSecs(-3600), 600);
        s.app.commit();
        const QUuid profile = s.app.model.activeProfileID();
        s.app.prefs.markProfileOnboarded(profile);
        s.data.requestClear();
        // When this task ends, the copy is written and the erasing is only queued. The generation
        // is therefore still the old one when settle reads it below.
        awaitTask(s.data.confirmClear());
        QCOMPARE(s.backups.safetyCopies, QStringList{QStringLiteral("pre-clear")});
        // Never inside the action: on a later turn of the event loop.
        QCOMPARE(s.entries(), 1);
        settle(s.app.model);
        QCOMPARE(s.entries(), 0);
        // Onboarding is offered again (an in-memory store alone never asks for it).
        QVERIFY(!s.app.prefs.onboardedProfileIDs().contains(uuidUpper(profile)));
    }

    void aFailedSafetyCopyErasesNothing()
    {
        Scene s;
        s.app.entry(now.addSecs(-3600), 600);
        s.app.commit();
        const AppError failure(QStringLiteral("backup.error.safety_copy_before_wipe"), {QStringLiteral("/x/Safety")});
        s.backups.safetyCopyError = failure;
        const int generation = s.app.model.storeGeneration();
        s.data.requestClear();
        awaitTask(s.data.confirmClear());
        // Gives a switch queued by mistake the time to run. If the generation is then unchanged,
        // none was queued.
        QTest::qWait(50);
        QCOMPARE(s.app.model.storeGeneration(), generation);
        QCOMPARE(s.entries(), 1);
        QCOMPARE(s.app.model.pending().errorMessage, failure.localizedDescription());
    }

    void clearingWritesTheCopyOnDisk()
    {
        BackupServiceScene s;
        s.app.entry(sceneNow.addSecs(-3600), 600);
        s.app.commit();
        DataSettingsModel data(s.app.model, s.service);
        data.requestClear();
        awaitTask(data.confirmClear());
        // Read before settle, so the copy is known to be on disk while the data it protects are
        // still there.
        const QStringList copies = BackupServiceScene::filesIn(s.safetyFolder());
        QCOMPARE(copies.size(), 1);
        QVERIFY(copies.first().contains(QStringLiteral("pre-clear")));
        settle(s.app.model);
        QCOMPARE(s.context().fetchCount<StoredEntry>(FetchDescriptor()), 0);
    }

    void aFileWhereTheSafetyFolderBelongsStopsTheClear()
    {
        BackupServiceScene s;
        s.app.entry(sceneNow.addSecs(-3600), 600);
        s.app.commit();
        // Opening a file for writing makes no parent folders, so the profile's folder has to exist
        // before the blocking file can go in.
        QVERIFY(QDir().mkpath(s.profileFolder(s.activeID())));
        QVERIFY(isFile(s.safetyFolder()));
        DataSettingsModel data(s.app.model, s.service);
        data.requestClear();
        awaitTask(data.confirmClear());
        QTest::qWait(50);
        QCOMPARE(s.context().fetchCount<StoredEntry>(FetchDescriptor()), 1);
        QCOMPARE(s.app.model.pending().errorMessage,
                 localizedText(QStringLiteral("backup.error.safety_copy_before_wipe"), {s.safetyFolder()}));
    }

    // Clearing a profile replaces its store file by a new one; on a stand-in, that file is the one
    // that could not be opened, with the profile's data in it: clearing is refused and it stays.
    void clearingAStandInKeepsTheFileThatDidNotOpen()
    {
        QString path;
        const QByteArray garbage(8192, '\x5a');
        // The scene calls this with its data folder while it is being set up, so a file that is no
        // store is already there when the profile is opened. The path is handed out by reference
        // for the comparison at the end.
        BackupServiceScene s(false, {}, [&](const QString &dataFolder) {
            QDir().mkpath(dataFolder + QStringLiteral("/Stores"));
            path = dataFolder + QStringLiteral("/Stores/") + uuidUpper(QUuid::createUuid()) + QStringLiteral(".store");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        });
        QVERIFY(s.app.model.storeIsStandIn());
        const int generation = s.app.model.storeGeneration();
        DataSettingsModel data(s.app.model, s.service);
        data.requestClear();
        awaitTask(data.confirmClear());
        QTest::qWait(50);
        QCOMPARE(s.app.model.storeGeneration(), generation);
        QCOMPARE(s.app.model.pending().errorMessage,
                 localizedText(QStringLiteral("backup.error.stand_in_not_cleared"), {appDisplayName()}));
        // Comparing the bytes shows that the file was neither replaced nor written to. The missing
        // safety folder shows that the refusal came before any copy was tried.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), garbage);
        QVERIFY(!QFileInfo::exists(s.safetyFolder()));
    }

    void inMemoryTheClearNeedsNoCopy()
    {
        // The store lives in memory here, so the clear goes through and leaves no message about a
        // copy.
        BackupServiceScene s(true);
        s.app.entry(sceneNow.addSecs(-3600), 600);
        s.app.commit();
        DataSettingsModel data(s.app.model, s.service);
        data.requestClear();
        awaitTask(data.confirmClear());
        settle(s.app.model);
        QCOMPARE(s.context().fetchCount<StoredEntry>(FetchDescriptor()), 0);
        QVERIFY(!s.app.model.pending().errorMessage);
    }

    // Clear Database is confirmed, and the profile changes before the clear empties it: the user adds
    // an entry while the safety copy is written, or after it, or a backup is restored into the profile.
    // A switch ahead of the clear still waits for the keychain, so the clear's turn comes late. The
    // clear removes only what its copy holds: it copies again, or leaves the profile as it is and says
    // why.
    void aClearRemovesOnlyWhatItsCopyHolds_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("toldKey"); // empty: cleared, without a word
        QTest::newRow("entry added while the copy is written") << "entry during the copy"
                                                               << "";
        QTest::newRow("entry added after the copy") << "entry after the copy"
                                                    << "store.error.reset_changed";
        QTest::newRow("restore begun before the clear") << "restore before"
                                                        << "store.error.reset_restored";
        QTest::newRow("restore begun after the clear") << "restore after"
                                                       << "store.error.reset_restored";
        QTest::newRow("a sync's wipe after the copy") << "wipe after the copy"
                                                      << "store.error.reset_replaced";
    }
    // The order of steps makes each case: hold the queue, begin the clear, make the change at its
    // moment, note what the profile holds, then let the queue go. A change made after the queue is
    // let go could miss the gap between the copy and the clear.
    void aClearRemovesOnlyWhatItsCopyHolds()
    {
        QFETCH(QString, change);
        QFETCH(QString, toldKey);
        BackupServiceScene s;
        s.app.entry(sceneNow.addSecs(-3600), 600);
        s.app.commit();
        // The backup restored holds two more entries.
        const auto second = s.app.entry(sceneNow.addSecs(-7200), 600);
        const auto third = s.app.entry(sceneNow.addSecs(-9000), 600);
        s.app.commit();
        // Taken while the store holds three entries, two of which are then deleted. A restore
        // therefore brings back three where one was left, which the summary check below relies on.
        const QByteArray backupBytes = BackupIO::encoder().encode(makeBackup(s.context(), true));
        s.context().deleteRecord(second);
        s.context().deleteRecord(third);
        s.app.commit();
        const auto entryIDs = [&s] {
            QSet<QUuid> ids;
            for (const auto &entry : s.context().fetch<StoredEntry>())
                ids.insert(entry->id());
            return ids;
        };

        QTimer keychain;
        // Done before the clear is confirmed, so the clear's switch queues behind this one and
        // cannot run early.
        holdSwitchesUntil(s.app.model, keychain);
        DataSettingsModel data(s.app.model, s.service);
        // Kept in an optional so that a restore can start before or after the clear and still be
        // awaited in one place.
        std::optional<QCoro::Task<BackupRestoreSummary>> restoring;
        if (change == QLatin1String("restore before"))
            restoring.emplace(s.service.restore(backupBytes));
        data.requestClear();
        // A QCoro task starts at once and runs to its first wait. The copy is thus under way when
        // control comes back here, and an entry saved next falls in the middle of it.
        auto clearing = data.confirmClear();
        if (change == QLatin1String("entry during the copy")) {
            s.app.entry(sceneNow.addSecs(-600), 300);
            s.app.commit();
        }
        awaitTask(std::move(clearing));
        if (change == QLatin1String("entry after the copy")) {
            s.app.entry(sceneNow.addSecs(-600), 300);
            s.app.commit();
        }
        if (change == QLatin1String("restore after"))
            restoring.emplace(s.service.restore(backupBytes));
        if (change == QLatin1String("wipe after the copy"))
            QVERIFY(s.app.model.resetLocalData());
        if (restoring)
            QCOMPARE(awaitTask(std::move(*restoring)).entries, qint64(3));
        // Taken after every change and before the event loop runs again, so it is exactly what the
        // clear finds when its turn comes.
        const QSet<QUuid> held = entryIDs();
        const int generation = s.app.model.storeGeneration();
        // Lets the held switch go, and the clear's turn comes after it. The generation was read
        // just above, so earlier wipes and restores do not count.
        keychain.start(0);
        // The switch ahead, then the clear's.
        QTRY_COMPARE(s.app.model.storeGeneration(), generation + 2);

        const QString told = s.app.model.pending().errorMessage.value_or(QString());
        // Only the entry added during the copy ends here. The profile then holds two entries, the
        // copy that missed one has been written again in place, and the single file left has both.
        if (toldKey.isEmpty()) {
            QVERIFY2(told.isEmpty(), qPrintable(told));
            QVERIFY(entryIDs().isEmpty());
            // The copy holds every entry the clear removed.
            const QStringList copies = BackupServiceScene::filesIn(s.safetyFolder());
            QCOMPARE(copies.size(), 1);
            QFile copy(QDir(s.safetyFolder()).filePath(copies.first()));
            QVERIFY(copy.open(QIODevice::ReadOnly));
            QSet<QUuid> copied;
            for (const BackupIO::Entry &entry : BackupDocumentReader::read(copy.readAll()).entries)
                copied.insert(entry.id.value_or(QUuid()));
            QCOMPARE(copied, held);
        } else {
            QCOMPARE(told, localizedText(toldKey, {QLocale().quoteString(s.store().registry().activeProfile().name)}));
            // A refused clear keeps the very same entries, not merely the same number of them.
            QCOMPARE(entryIDs(), held);
        }
    }

    // What the user and the system do while a clear waits, drawn from a seed: while the copy is written
    // and before the clear's turn, an entry added or deleted, a backup restored, a sync's wipe. The clear
    // either empties the profile, and its newest copy holds every entry it held, or leaves every entry
    // there and says why.
    void aClearMeetingWhatComesMeanwhileNeverLosesAnEntry()
    {
        const auto range = SeededModelRun::seedRange(1, 24);
        const QStringList acts{QStringLiteral("nothing"), QStringLiteral("add"), QStringLiteral("delete"),
                               QStringLiteral("restore"), QStringLiteral("wipe")};
        // The seed alone decides which acts are drawn, so a failure can be repeated from the seed
        // named in its message.
        for (quint64 seed = range.start; seed < range.start + range.count; ++seed) {
            auto random = SeededModelRun::generatorFor(seed);
            BackupServiceScene s;
            for (int i = 0; i < 3; ++i)
                s.app.entry(sceneNow.addSecs(-3600 * (i + 1)), 600);
            s.app.commit();
            const QByteArray backupBytes = BackupIO::encoder().encode(makeBackup(s.context(), true));
            const auto entries = [&s] { return s.context().fetch<StoredEntry>(); };
            QStringList steps;
            const auto act = [&](const QString &when) {
                // The step is noted before it is carried out, so a failure inside it is still
                // listed. Deleting from an empty profile does nothing but is listed too.
                const QString what = acts.at(SeededModelRun::below(random, int(acts.size())));
                steps << what + QLatin1Char(' ') + when;
                if (what == QLatin1String("add")) {
                    // The list already counts this step, so an entry added first starts 360
                    // seconds back and one added second 420: two additions do not share a start
                    // time.
                    s.app.entry(sceneNow.addSecs(-300 - 60 * steps.size()), 60);
                    s.app.commit();
                } else if (what == QLatin1String("delete") && !entries().empty()) {
                    s.context().deleteRecord(entries().front());
                    s.app.commit();
                } else if (what == QLatin1String("restore")) {
                    awaitTask(s.service.restore(backupBytes));
                } else if (what == QLatin1String("wipe")) {
                    s.app.model.resetLocalData();
                }
            };
            QTimer keychain;
            holdSwitchesUntil(s.app.model, keychain);
            DataSettingsModel data(s.app.model, s.service);
            data.requestClear();
            auto clearing = data.confirmClear();
            // The copy has begun but not ended here, as awaitTask comes only on the next line. The
            // second act falls between the finished copy and the clear.
            act(QStringLiteral("while the copy is written"));
            awaitTask(std::move(clearing));
            act(QStringLiteral("before the clear's turn"));
            QSet<QUuid> held;
            for (const auto &entry : entries())
                held.insert(entry->id());
            const int generation = s.app.model.storeGeneration();
            keychain.start(0);
            // The switch that was held and the clear's own both raise the number, and the clear's
            // does so even when it refuses to empty the profile.
            QTRY_COMPARE(s.app.model.storeGeneration(), generation + 2);

            // Goes into every failure message, for example "seed 7: add while the copy is written,
            // wipe before the clear's turn".
            const QString context = QStringLiteral("seed %1: %2").arg(seed).arg(steps.join(QStringLiteral(", ")));
            QSet<QUuid> after;
            for (const auto &entry : entries())
                after.insert(entry->id());
            // A message means that the clear refused, so nothing may be missing. Without one, the
            // profile has to be empty and the copy complete.
            if (const auto told = s.app.model.pending().errorMessage) {
                QVERIFY2(told->contains(QLocale().quoteString(s.store().registry().activeProfile().name)),
                         qPrintable(context + QStringLiteral(" told: ") + *told));
                QVERIFY2(after == held, qPrintable(context + QStringLiteral(": refused, yet entries went")));
                continue;
            }
            QVERIFY2(after.isEmpty(), qPrintable(context + QStringLiteral(": neither cleared nor told")));
            // Only copies made for a clear are counted, so a file of another name in the same
            // folder does not upset the check.
            QStringList copies = BackupServiceScene::filesIn(s.safetyFolder()).filter(QStringLiteral("pre-clear"));
            QVERIFY2(copies.size() == 1, qPrintable(context + QStringLiteral(": copies ") + copies.join(u',')));
            QFile copy(QDir(s.safetyFolder()).filePath(copies.first()));
            QVERIFY(copy.open(QIODevice::ReadOnly));
            QSet<QUuid> copied;
            for (const BackupIO::Entry &entry : BackupDocumentReader::read(copy.readAll()).entries)
                copied.insert(entry.id.value_or(QUuid()));
            // The copy may hold more than the profile did. If one of three copied entries is
            // deleted before the clear's turn, the copy has three, the profile two, and nothing is
            // lost.
            QVERIFY2(copied.contains(held), qPrintable(context + QStringLiteral(": cleared entries the copy lacks")));
        }
    }

    // A restore is under way when Clear Database is confirmed, and the user adds an entry while the
    // clear's copy is written: the restore gives up, as the data changed, and restores nothing. The
    // clear must not then say a backup was restored and its data kept.
    void aSaveDuringARestoreThatGivesUpIsNoRestore()
    {
        BackupServiceScene s;
        s.app.entry(sceneNow.addSecs(-3600), 600);
        s.app.entry(sceneNow.addSecs(-7200), 600);
        s.app.commit();
        const QByteArray backupBytes = BackupIO::encoder().encode(makeBackup(s.context(), true));
        DataSettingsModel data(s.app.model, s.service);
        // The restore, the clear and the save are all begun before the event loop runs, so both
        // tasks are still unfinished when the entry arrives.
        auto restoring = s.service.restore(backupBytes);
        data.requestClear();
        auto clearing = data.confirmClear();
        s.app.entry(sceneNow.addSecs(-600), 300);
        s.app.commit();
        awaitTask(std::move(clearing));
        // Stays true unless the restore throws an AppError. Another kind of exception is not
        // caught here and does not pass for giving up.
        bool restored = true;
        try {
            awaitTask(std::move(restoring));
        } catch (const AppError &) {
            restored = false;
        }
        QVERIFY2(!restored, "the restore went on over the user's entry");
        // Cleared (the copy written again), or left as it is with a word.
        QTRY_VERIFY(s.app.model.pending().errorMessage || s.context().fetchCount<StoredEntry>(FetchDescriptor()) == 0);
        const QString told = s.app.model.pending().errorMessage.value_or(QString());
        QVERIFY2(told
                     != localizedText(QStringLiteral("store.error.reset_restored"),
                                      {QLocale().quoteString(s.store().registry().activeProfile().name)}),
                 qPrintable(told));
    }

    // Clear Database is confirmed a second time while the first clear's copy is written: the profile is
    // cleared once, and the second clear says so rather than that it did not clear it.
    void aSecondClearConfirmedMeanwhileSaysTheFirstDidIt()
    {
        BackupServiceScene s;
        s.app.entry(sceneNow.addSecs(-3600), 600);
        s.app.commit();
        // A clear gives the profile a new store file, so a changed name proves that the store was
        // replaced and not just emptied.
        const QUuid fileBefore = s.store().registry().activeProfile().storeFileName();
        DataSettingsModel data(s.app.model, s.service);
        data.requestClear();
        auto first = data.confirmClear();
        // Asked for again, because a confirmation without a pending request does nothing. The
        // first clear is still writing its copy at this point.
        data.requestClear();
        auto second = data.confirmClear();
        awaitTask(std::move(first));
        awaitTask(std::move(second));
        // The second clear can say that the work is done only after the first has done it, so
        // waiting for the message covers both.
        QTRY_VERIFY(s.app.model.pending().errorMessage);

        QCOMPARE(*s.app.model.pending().errorMessage,
                 localizedText(QStringLiteral("store.error.reset_already"),
                               {QLocale().quoteString(s.store().registry().activeProfile().name)}));
        QVERIFY(s.store().registry().activeProfile().storeFileName() != fileBefore);
        QCOMPARE(s.context().fetchCount<StoredEntry>(FetchDescriptor()), 0);
    }

    // The profile is saved while each safety copy is written (a sync pass, a running timer): the copy
    // is written again, in place of the one that missed the save, until one holds every save. After
    // three copies the clear gives up, and says why, leaving the data as they are.
    void aSaveWhileCopyingWritesTheCopyAgain_data()
    {
        QTest::addColumn<int>("copiesSavedDuring");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("during the first copy") << 1 << true;
        QTest::newRow("during two copies") << 2 << true;
        QTest::newRow("during every copy") << 3 << false;
    }
    void aSaveWhileCopyingWritesTheCopyAgain()
    {
        QFETCH(int, copiesSavedDuring);
        QFETCH(bool, cleared);
        Scene s;
        s.app.entry(now.addSecs(-3600), 600);
        s.app.commit();
        int copies = 0;
        // Runs during each copy and saves another entry for as long as the row asks. The starts
        // lie 4500, 5400 and 6300 seconds back, so they differ from each other and from the first
        // entry.
        s.backups.whileCopying = [&] {
            if (++copies > copiesSavedDuring)
                return;
            s.app.entry(now.addSecs(-3600 - 900 * copies), 600);
            s.app.commit();
        };
        const int generation = s.app.model.storeGeneration();
        s.data.requestClear();
        awaitTask(s.data.confirmClear());
        // A save during one copy needs a second, and saves during two need a third. Saves during
        // three would need a fourth, but the limit holds it at three.
        const int written = std::min(copiesSavedDuring + 1, 3);
        QCOMPARE(s.backups.safetyCopies, QStringList(written, QStringLiteral("pre-clear")));
        // Each copy after the first takes the place of the one before, so a single safety copy is
        // left however often it was written.
        QCOMPARE(s.backups.replacedCopies, written - 1);
        if (cleared) {
            settle(s.app.model);
            QCOMPARE(s.entries(), 0);
            QVERIFY(!s.app.model.pending().errorMessage);
        } else {
            QTest::qWait(50);
            // The clear gave up before queueing its switch, so unlike a refusal at its turn in the
            // queue, the generation does not move.
            QCOMPARE(s.app.model.storeGeneration(), generation);
            // The first entry and one for each copy saved into: four in the row that fails.
            QCOMPARE(s.entries(), 1 + copiesSavedDuring);
            QCOMPARE(s.app.model.pending().errorMessage,
                     localizedText(QStringLiteral("store.error.reset_changed"),
                                   {QLocale().quoteString(s.app.model.store().registry().activeProfile().name)}));
        }
    }

    void aFailedRunShowsBothLinesUntilTheNextSuccess()
    {
        BackupServiceScene s;
        DataSettingsModel data(s.app.model, s.service);
        // A first run that succeeds, ten minutes before the scene's time, gives the last-backup
        // row something to show.
        awaitTask(s.service.runAutomaticBackups(sceneNow.addSecs(-600)));
        QVERIFY(data.showsLastBackup());
        QVERIFY(!data.showsFailure());
        // No profile folder can be made under a file.
        QVERIFY(QDir(s.backups()).removeRecursively());
        QVERIFY(isFile(s.backups()));
        awaitTask(s.service.runAutomaticBackups(sceneNow));
        // A failed run does not take back the time of the last good one, so the user sees both how
        // old the newest backup is and that something went wrong.
        QVERIFY(data.showsLastBackup());
        QVERIFY(data.showsFailure());
        QCOMPARE(data.failureText(), localizedText(QStringLiteral("settings.data.automatic_backup_failed.named"),
                                                   {QLocale().quoteString(s.store().registry().activeProfile().name),
                                                    QStringLiteral("Tickwell")}));
        // With the blocking file gone the folder can be made again. The success of this run is
        // what ends the failure row; removing the file alone does not.
        QVERIFY(QFile::remove(s.backups()));
        awaitTask(s.service.runAutomaticBackups(sceneNow.addSecs(300)));
        QVERIFY(data.showsLastBackup());
        QVERIFY(!data.showsFailure());
    }

    // One profile written, another failing: the failure shows beside the new last-backup row until a
    // run writes every profile.
    // The causes a profile's backup fails for: its folder cannot be made, or its store file exists
    // and does not open.
    void aProfileThatFailsShowsBesideTheLastBackup_data()
    {
        QTest::addColumn<std::optional<UnopenableStore::Cause>>("unopenable");
        // The empty optional stands for the case where the store is fine and the profile's backup
        // folder cannot be made.
        QTest::newRow("folder in the way") << std::optional<UnopenableStore::Cause>();
        for (const auto &[name, cause] : UnopenableStore::causes())
            QTest::addRow("store %s", name) << std::optional(cause);
    }
    void aProfileThatFailsShowsBesideTheLastBackup()
    {
        QFETCH(std::optional<UnopenableStore::Cause>, unopenable);
        BackupServiceScene s;
        const StoreProfile other{QUuid::createUuid(), QStringLiteral("Other"), SyncProviderKind::local, sceneNow,
                                 std::nullopt};
        // Registered beside the active profile, so an automatic run has two profiles to write and
        // only this one is made to fail.
        s.store().registry().profiles.append(other);
        // The temporary creates the store file and is gone at the end of the statement, so the
        // file is closed before it is made unopenable or backed up.
        StoreContainer(tevraSchemaV3(), *s.store().storeURL(other)); // an empty store of its own
        DataSettingsModel data(s.app.model, s.service);
        // Has to outlive the first run, because the same object undoes the damage before the
        // second.
        std::optional<UnopenableStore> store;
        if (unopenable) {
            store.emplace(*s.store().storeURL(other), *unopenable);
        } else {
            // The other profile's folder cannot be made under a file.
            QVERIFY(QDir().mkpath(s.backups()));
            // The file takes the place of this profile's folder alone, so the active profile's
            // folder beside it can still be made.
            QVERIFY(isFile(s.profileFolder(other.id)));
        }

        awaitTask(s.service.runAutomaticBackups(sceneNow));
        // The failure of one profile must not stop the other from being written.
        QCOMPARE(BackupServiceScene::filesIn(s.profileFolder(s.activeID())).size(), 1);
        QVERIFY(data.showsLastBackup());
        QVERIFY(data.showsFailure());
        // The line names the profile that failed, not the one written.
        QCOMPARE(data.failureText(),
                 localizedText(QStringLiteral("settings.data.automatic_backup_failed.named"),
                               {QLocale().quoteString(QStringLiteral("Other")), QStringLiteral("Tickwell")}));
        // Only profiles really written are counted: one of the two, although the run covered both.
        QCOMPARE(data.lastBackupText(), localizedText(QStringLiteral("settings.data.last_backup.value"),
                                                      {localizedText(QStringLiteral("time.relative.just_now")),
                                                       localizedText(QStringLiteral("profiles.count.one"))}));

        // Removes whichever cause was set up, so the next run can write both profiles: the count
        // rises to two and the failure row goes.
        if (store)
            store->mend();
        else
            QVERIFY(QFile::remove(s.profileFolder(other.id)));
        awaitTask(s.service.runAutomaticBackups(sceneNow.addSecs(300)));
        QCOMPARE(s.app.prefs.lastAutomaticBackupProfileCount(), qint64(2));
        QVERIFY(data.showsLastBackup());
        QVERIFY(!data.showsFailure());
    }

    void theDemoProfileOpensTheProfilesTab()
    {
        Scene s;
        const qsizetype before = s.app.model.profiles().size();
        // The tab changes within the call, while the profile itself is added on a later turn of
        // the event loop. That is why only the number of profiles is waited for.
        s.data.createDemoProfile();
        QCOMPARE(s.app.model.settings().tab, SettingsTab::profiles);
        QTRY_COMPARE(s.app.model.profiles().size(), before + 1);
    }
};

// The .moc file has to follow the class here too, since the class is declared in this .cpp file
// and not in a header.
TICKWELL_TEST(DataSettingsModelTest)
#include "DataSettingsModelTest.moc"
