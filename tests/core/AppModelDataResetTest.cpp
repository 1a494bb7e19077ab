#include "AppModelFixture.h"
#include "AwaitTask.h"
#include "FailingFileSync.h"
#include "FixedClock.h"
#include "LogCapture.h"
#include "TemporaryHome.h"
#include "TestRegistry.h"
#include "core/ClearConfirmation.h"
#include "model/StoredClient.h"
#include "model/StoredProfileSettings.h"
#include "platform/LocalizedText.h"
#include "platform/SettingsFileDefaults.h"
#include "prefs/Log.h"
#include "prefs/MainWindowLayout.h"
#include "text/UuidText.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <cerrno>
#include <cstring>

namespace {

const QDateTime noon = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

void runQueuedSwitches()
{
    QCoreApplication::processEvents();
}

// Clears the active profile's data as Settings › Data does once confirmed in it, and runs the switch.
void clearActiveProfile(AppModel &model)
{
    model.scheduleStoreSwitch(true, [&model, confirmed = std::make_shared<ClearConfirmation>(model, nullptr)] {
        return model.resetActiveProfile(confirmed, true);
    });
    runQueuedSwitches();
}

void addClient(StoreContext &context, const QString &name)
{
    context.insert(StoredClient::init(name, std::nullopt, QUuid::createUuid()));
    context.save();
}

// An idle question about the running entry.
AppModel::PendingState pendingIdle(const std::shared_ptr<StoredEntry> &running)
{
    AppModel::PendingState pending;
    pending.idle = IdleEvent{QUuid::createUuid(), running, noon.addSecs(-1800), noon, IdleEvent::Reason::idle};
    return pending;
}

// The settings suites as files in a temporary home, for the guard's lifetime.
class SettingsFiles
{
public:
    explicit SettingsFiles(const QString &folder) : suite(folder + QStringLiteral("/settings.json"), Log::io())
    {
        setDefaultsOverride(&suite, &suite);
    }
    ~SettingsFiles() { setDefaultsOverride(nullptr, nullptr); }
    SettingsFiles(const SettingsFiles &) = delete;
    SettingsFiles &operator=(const SettingsFiles &) = delete;

    SettingsFileDefaults suite;
};

} // namespace

// Clearing the active profile, deleting the local data and erasing everything.
class AppModelDataResetTest : public QObject
{
    Q_OBJECT

private slots:
    void clearingTheProfileKeepsItsNameWithNothingElse()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        f.model.installPreferenceCallbacks();
        f.model.applyActiveProfileSettings();
        f.prefs.setWeeklyGoalHours(20);
        addClient(f.context(), QStringLiteral("Acme"));
        const StoreProfile before = f.model.profiles().first();
        f.prefs.markProfileOnboarded(before.id);

        clearActiveProfile(f.model);
        QCOMPARE(f.model.activeProfileID(), before.id);
        QCOMPARE(f.model.profiles().first().name, before.name);
        QCOMPARE(f.context().fetchCount<StoredClient>(), 0);
        QVERIFY(f.model.caches().clients().empty());
        QCOMPARE(f.prefs.weeklyGoalHours(), 38.0);
        QVERIFY(!f.prefs.onboardedProfileIDs().contains(uuidUpper(before.id)));
        QCOMPARE(f.services.log.filter(QStringLiteral("windows.close")),
                 (QStringList{QStringLiteral("windows.close.projects"), QStringLiteral("windows.close.stats")}));
    }

    // A clear whose turn comes in a profile other than the one it was confirmed in (since switched
    // away from, or since removed) clears nothing, and the user is told why.
    void aClearConfirmedInAnotherProfileClearsNothing_data()
    {
        QTest::addColumn<bool>("confirmedInRemoved");
        QTest::newRow("confirmed in the profile switched away from") << false;
        QTest::newRow("confirmed in a profile since removed") << true;
    }
    void aClearConfirmedInAnotherProfileClearsNothing()
    {
        QFETCH(bool, confirmedInRemoved);
        FixedClock clock(noon);
        TemporaryHome home;
        AppModelFixture f([&] { return home.makeStore(); }, {LaunchEnvironment{}});
        const StoreProfile first = f.model.profiles().first();
        std::optional<StoreProfile> gone;
        if (confirmedInRemoved) {
            gone = f.model.createProfile(QStringLiteral("Gone"));
            runQueuedSwitches();
        }
        const auto confirmed = std::make_shared<ClearConfirmation>(f.model, nullptr);
        const StoreProfile work = f.model.createProfile(QStringLiteral("Work"));
        runQueuedSwitches();
        QCOMPARE(f.model.activeProfileID(), work.id);
        if (gone)
            QVERIFY(awaitTask(f.model.deleteProfile(gone->id, false)));
        f.prefs.markProfileOnboarded(work.id);
        addClient(f.context(), QStringLiteral("Acme"));

        f.model.scheduleStoreSwitch(true, [&f, confirmed] { return f.model.resetActiveProfile(confirmed, true); });
        runQueuedSwitches();
        QCOMPARE(f.model.activeProfileID(), work.id);
        QCOMPARE(f.model.store().registry().profile(work.id)->storeFileName(), work.storeFileName());
        QCOMPARE(f.context().fetchCount<StoredClient>(), 1);
        QVERIFY(f.prefs.onboardedProfileIDs().contains(uuidUpper(work.id)));
        const QString told = f.model.pending().errorMessage.value_or(QString());
        QCOMPARE(told, confirmedInRemoved ? localizedText(QStringLiteral("store.error.reset_switched.removed"))
                                          : localizedText(QStringLiteral("store.error.reset_switched"),
                                                          {QLocale().quoteString(first.name)}));
    }

    // The new, empty store file cannot be made: nothing is removed and the user is told.
    void refusedClearingKeepsTheData()
    {
        FixedClock clock(noon);
        TemporaryHome home;
        AppModelFixture f([&] { return home.makeStore(); }, {LaunchEnvironment{}});
        addClient(f.context(), QStringLiteral("Acme"));
        // The open store keeps working from its moved folder; a file in the folder's place stops new stores.
        QVERIFY(QDir().rename(home.storesFolder(), home.storesFolder() + QStringLiteral(".moved")));
        QFile blocker(home.storesFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Store failed to open")));
        clearActiveProfile(f.model);
        // Why it was refused follows.
        const QString told = f.model.pending().errorMessage.value_or(QString());
        QVERIFY2(told.startsWith(localizedText(QStringLiteral("store.error.reset"))), qPrintable(told));
        QCOMPARE(f.context().fetchCount<StoredClient>(), 1);
        QCOMPARE(f.model.caches().clients().size(), size_t(1));
    }

    // The new, empty store file cannot be flushed: nothing is removed, and the user is told why,
    // so they know what to do before they try again.
    void aRefusedClearingSaysWhatTheUserCanDo_data()
    {
        addDiskRefusalRows();
    }
    void aRefusedClearingSaysWhatTheUserCanDo()
    {
        QFETCH(int, systemError);
        QFETCH(QString, userKey);
        FixedClock clock(noon);
        TemporaryHome home;
        AppModelFixture f([&] { return home.makeStore(); }, {LaunchEnvironment{}});
        addClient(f.context(), QStringLiteral("Acme"));
        {
            const FailingFileSync refusing(home.storesFolder(), systemError);
            clearActiveProfile(f.model);
        }
        QCOMPARE(f.context().fetchCount<StoredClient>(), 1);
        const QString told = f.model.pending().errorMessage.value_or(QString());
        QVERIFY2(told.contains(localizedText(userKey)), qPrintable(QStringLiteral("told \"%1\"").arg(told)));
    }

    void clearingLocalDataKeepsTheSettingsRecord()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        QVERIFY(f.model.activeProfileSettings());
        addClient(f.context(), QStringLiteral("Acme"));
        f.entry(noon.addSecs(-7200), 3600);
        f.commit();
        const qint64 epoch = f.model.storeEpoch();
        QVERIFY(f.model.clearLocalData());
        // A sync pass begun on the cleared data must not write its results into the empty store.
        QCOMPARE(f.model.storeEpoch(), epoch + 1);
        QCOMPARE(f.model.storeGeneration(), 0);
        QCOMPARE(f.context().fetchCount<StoredClient>(), 0);
        QCOMPARE(f.context().fetchCount<StoredEntry>(), 0);
        QCOMPARE(f.context().fetchCount<StoredProfileSettings>(), 1);
    }

    void resetOfLocalDataStartsAfresh()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        const auto running = f.running(noon.addSecs(-3600));
        f.commit();
        f.model.runningEntryDidChange();
        f.model.setPending(pendingIdle(running));

        QVERIFY(f.model.resetLocalData());
        QVERIFY(!f.model.caches().runningEntry());
        QVERIFY(!f.model.pending().idle);
        QCOMPARE(f.model.dataVersion(), 1);
    }

    // A sync connection must not go on over data that could not be cleared.
    void failedClearStopsTheReset()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        addClient(f.context(), QStringLiteral("Acme"));
        const auto running = f.running(noon.addSecs(-3600));
        f.commit();
        f.model.runningEntryDidChange();
        f.model.setPending(pendingIdle(running));
        QVERIFY(QSqlQuery(f.model.store().container().database())
                    .exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON \"StoredClient\" "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END")));

        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Clearing local data failed")));
        QVERIFY(!f.model.resetLocalData());
        QVERIFY(f.model.pending().errorMessage);
        QVERIFY(f.model.pending().errorMessage->startsWith(
            localizedText(QStringLiteral("store.error.clear"), {QString()})));
        QCOMPARE(f.model.caches().runningEntry(), running);
        QVERIFY(f.model.pending().idle);
        QCOMPARE(f.model.dataVersion(), 0);
        QCOMPARE(f.context().fetchCount<StoredClient>(), 1);
        QCOMPARE(f.context().fetchCount<StoredEntry>(), 1);
    }

    // A clear whose store file the disk cannot flush says why in the user's words; the system's
    // text goes to the log.
    void aClearTheDiskCannotFlushSaysWhyInTheUsersWords_data()
    {
        addDiskRefusalRows();
    }
    void aClearTheDiskCannotFlushSaysWhyInTheUsersWords()
    {
        QFETCH(int, systemError);
        QFETCH(QString, userKey);
        FixedClock clock(noon);
        TemporaryHome home;
        AppModelFixture f([&] { return home.makeStore(); }, {LaunchEnvironment{}});
        addClient(f.context(), QStringLiteral("Acme"));
        f.commit();
        const QString systemText = QString::fromLocal8Bit(std::strerror(systemError));
        LogCapture log;
        {
            const FailingFileSync refusing(home.storesFolder(), systemError);
            QVERIFY(f.model.clearLocalData());
        }
        // The wipe is saved: told as done, and that the disk may not hold it yet, and why.
        QCOMPARE(f.model.pending().errorMessage,
                 std::optional(localizedText(QStringLiteral("store.error.cleared_not_on_disk"), {localizedText(userKey)})));
        QVERIFY2(log.contains(systemText), "the system's answer is logged");
    }

    // A clear told as failed leaves the data where they were; one that erased them is told done.
    // A disk that refuses the flush after the wipe is in must not say the data are still there.
    void aClearIsToldAsWhatItDid_data()
    {
        QTest::addColumn<int>("systemError");
        QTest::newRow("disk full") << ENOSPC;
        QTest::newRow("the disk failing") << EIO;
    }
    void aClearIsToldAsWhatItDid()
    {
        QFETCH(int, systemError);
        FixedClock clock(noon);
        TemporaryHome home;
        AppModelFixture f([&] { return home.makeStore(); }, {LaunchEnvironment{}});
        addClient(f.context(), QStringLiteral("Acme"));
        f.commit();
        bool cleared = false;
        {
            const FailingFileSync refusing(home.storesFolder(), systemError);
            cleared = f.model.clearLocalData();
        }
        const qint64 left = f.context().fetchCount<StoredClient>();
        QVERIFY2(cleared == (left == 0), qPrintable(QStringLiteral("told %1 (\"%2\"), %3 client(s) left in the store")
                                                       .arg(cleared ? u"cleared" : u"not cleared")
                                                       .arg(f.model.pending().errorMessage.value_or(QString()))
                                                       .arg(left)));
    }

    // A clear meets the store's write-ahead log cut under the application: the wipe is saved, so it
    // is told as done, with the damage of the data file in the user's words.
    void aClearMeetingACutLogIsToldAsDoneWithTheDamage()
    {
        FixedClock clock(noon);
        TemporaryHome home;
        AppModelFixture f([&] { return home.makeStore(); }, {LaunchEnvironment{}});
        addClient(f.context(), QStringLiteral("Acme"));
        f.commit();
        const QString log = f.context().container().path() + QStringLiteral("-wal");
        QVERIFY(QFileInfo(log).size() > 0);
        QVERIFY(QFile(log).resize(QFileInfo(log).size() / 2));

        QVERIFY(f.model.clearLocalData());
        QCOMPARE(f.context().fetchCount<StoredClient>(), 0);
        QCOMPARE(f.model.pending().errorMessage,
                 std::optional(localizedText(QStringLiteral("store.error.cleared_damaged"),
                                             {localizedText(QStringLiteral("store.error.in_use.damaged"))})));
    }

    // After erasing, the next start is a first launch: nothing of the old data or settings is left,
    // and nothing still running writes any of it back.
    void erasingLeavesNothingBehind()
    {
        FixedClock clock(noon);
        TemporaryHome home;
        SettingsFiles settings(home.configHome());
        Preferences prefs{LaunchEnvironment{}};
        AppModel model(home.makeStore(), prefs, AppModel::Options{LaunchEnvironment{}});
        model.copyRegistry();
        model.reloadCaches();
        prefs.setIdleDetectionEnabled(false);
        addClient(model.store().context(), QStringLiteral("Acme"));
        QDir().mkpath(home.appData() + QStringLiteral("/Backups/") + uuidUpper(model.activeProfileID()));
        QCoreApplication::processEvents(); // the settings file is written
        QVERIFY(QFile::exists(settings.suite.filePath()));
        QSignalSpy quit(&model, &AppModel::quitRequested);

        awaitTask(model.eraseAllData());
        QCOMPARE(quit.count(), 1);
        QVERIFY(model.hasErasedAllData());
        QVERIFY(!QFileInfo::exists(home.appData()));
        QVERIFY(!QFile::exists(settings.suite.filePath()));
        QVERIFY(model.store().container().isInMemory());

        // What still runs until the quit: window frames, reminder settings, the launch records, a switch.
        MainWindowLayout(settings.suite).setFrame(MainWindowViewMode::day, QRectF(10, 10, 600, 400));
        prefs.inactivityReminder().load(model.activeProfileID());
        prefs.inactivityReminder().setEnabled(true);
        appDefaults().setValue(QStringLiteral("lastLaunchedVersion"), QStringLiteral("2.0"));
        standardDefaults().setValue(QStringLiteral("lastUpdateCheckAt"), 1.0);
        model.createProfile(QStringLiteral("Again"));
        runQueuedSwitches();
        QVERIFY(!QFileInfo::exists(home.appData()));
        QVERIFY(!QFile::exists(settings.suite.filePath()));
        QVERIFY(settings.suite.keys().isEmpty());

        SettingsFileDefaults reopened(settings.suite.filePath(), Log::io());
        QVERIFY(reopened.keys().isEmpty());
    }

    // An in-memory session erases its own settings, not those of the real profiles beside it.
    void erasingAnInMemorySessionKeepsTheRealProfilesSettings()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        const QString realConnection = QStringLiteral("sync.baseURL.") + uuidUpper(QUuid::createUuid());
        f.defaults.standard.setValue(realConnection, QStringLiteral("https://sync.example.com"));
        f.prefs.setIdleDetectionEnabled(false);
        QSignalSpy quit(&f.model, &AppModel::quitRequested);
        awaitTask(f.model.eraseAllData());
        QCOMPARE(quit.count(), 1);
        QVERIFY(f.defaults.app.keys().isEmpty());
        QVERIFY(f.defaults.standard.contains(realConnection));
        f.prefs.setIdleDetectionEnabled(true);
        QVERIFY(f.defaults.app.keys().isEmpty());
    }
};

TICKWELL_TEST(AppModelDataResetTest)
#include "AppModelDataResetTest.moc"
