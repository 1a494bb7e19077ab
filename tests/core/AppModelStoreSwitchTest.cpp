#include "AppModelFixture.h"
#include "AwaitTask.h"
#include "FakeKeychain.h"
#include "FixedClock.h"
#include "LogCapture.h"
#include "RecordingStandInLeave.h"
#include "StoreFileDamage.h"
#include "TemporaryHome.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "backup/BackupService.h"
#include "core/ClearConfirmation.h"
#include "core/ProfileSettingsMirror.h"
#include "core/StandInWorkNote.h"
#include "core/TodayListedEntries.h"
#include "model/StoredClient.h"
#include "model/StoredDayOff.h"
#include "model/StoredProfileSettings.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContainer.h"
#include "prefs/AppDefaults.h"
#include "settings/DataSettingsModel.h"
#include "text/UuidText.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

namespace {

const QDateTime noon = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

StoreProfile localProfile(const QString &name)
{
    return StoreProfile{QUuid::createUuid(), name, SyncProviderKind::local, noon, std::nullopt};
}

// Runs the switches queued so far.
void runQueuedSwitches()
{
    QCoreApplication::processEvents();
}

// The profile's store file in the home, its folder made; a client, an active project and an entry
// written there and closed.
QString writeFilledStore(const TemporaryHome &home, const StoreProfile &profile)
{
    QDir().mkpath(home.storesFolder());
    const QString path = home.storesFolder() + QLatin1Char('/') + uuidUpper(profile.id) + QStringLiteral(".store");
    StoreFileDamage::writeStore(path, [](StoreContext &context) {
        auto client = StoredClient::init(QStringLiteral("Acme"), std::nullopt, QUuid::createUuid());
        context.insert(client);
        auto site = StoredProject::init(QUuid::createUuid(), QStringLiteral("Site"), std::nullopt, client, true,
                                        std::nullopt);
        context.insert(site);
        auto entry = StoredEntry::init(QUuid::createUuid(), dayKey(noon), noon.addSecs(-3600), noon);
        entry->setProject(site);
        context.insert(entry);
    });
    return path;
}

// A model on the filled store of the profile "Work", open; `damageUnnoticed` then damages the
// projects' table under it, as a failing disk does while the application runs.
struct FilledStoreScene {
    FixedClock clock{noon};
    TemporaryHome home;
    StoreProfile profile = localProfile(QStringLiteral("Work"));
    QString path = writeFilledStore(home, profile);
    AppModelFixture f{[this] {
                          StoreRegistry{{profile}, profile.id}.write();
                          return home.makeStore();
                      },
                      {LaunchEnvironment{}}};

    // The file's bytes once damaged.
    QByteArray damageUnnoticed()
    {
        // While it runs: the check of every page made at the open has ended.
        f.model.store().container().awaitPageCheck();
        const QByteArray bytes = StoreFileDamage::scrambleRootPage(path, QStringLiteral("StoredProject"), 93);
        // The page drops out of the connection's cache, as pages of a big store do.
        QSqlQuery(f.model.store().container().database()).exec(QStringLiteral("PRAGMA shrink_memory"));
        return bytes;
    }
};

// A model on an in-memory store with a second profile, "Work", registered.
struct Scene {
    explicit Scene(SyncProviderKind workKind = SyncProviderKind::local)
    {
        work = localProfile(QStringLiteral("Work"));
        work.kind = workKind;
        f.model.store().registry().profiles.append(work);
        f.model.copyRegistry();
    }

    FixedClock clock{noon};
    AppModelFixture f;
    StoreProfile work;
};

} // namespace

// The switch sequence and the per-profile settings it loads and saves.
class AppModelStoreSwitchTest : public QObject
{
    Q_OBJECT

private slots:
    void switchRunsOnALaterTurn()
    {
        Scene s;
        const QUuid first = s.f.model.activeProfileID();
        AppModel::PendingState pending;
        pending.idle = IdleEvent{QUuid::createUuid(), nullptr, noon.addSecs(-3600), noon, IdleEvent::Reason::idle};
        s.f.model.setPending(pending);
        QSignalSpy generation(&s.f.model, &AppModel::storeGenerationChanged);

        s.f.model.switchProfile(s.work.id);
        QCOMPARE(s.f.model.activeProfileID(), first);
        QCOMPARE(s.f.model.dataVersion(), 0);
        QCOMPARE(s.f.provider().count(QStringLiteral("stop")), 0);

        runQueuedSwitches();
        QCOMPARE(s.f.model.activeProfileID(), s.work.id);
        QCOMPARE(s.f.model.store().registry().activeID, s.work.id);
        QCOMPARE(s.f.model.dataVersion(), 1);
        QCOMPARE(s.f.model.storeGeneration(), 1);
        QCOMPARE(generation.count(), 1);
        QVERIFY(!s.f.model.pending().idle);
        QVERIFY(s.f.services.log.contains(QStringLiteral("clock.start")));
        QCOMPARE(s.f.services.workFromHome.applies, 1);
        // A plain switch leaves the windows open.
        QVERIFY(s.f.services.log.filter(QStringLiteral("windows.close")).isEmpty());
    }

    // An answer a sync provider is carrying out gives way when its profile's data is emptied or
    // replaced, never because the user looked at another profile meanwhile: a switch away and back
    // leaves both profiles' data as it was. Every command still ends a pass that was out.
    void onlyTheProfilesOwnDataReplacedCounts_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<qint64>("firstReplaced");
        QTest::addColumn<qint64>("workReplaced");
        QTest::newRow("switch away and back") << "away and back" << qint64(0) << qint64(0);
        QTest::newRow("Work erased while away") << "away, erase, back" << qint64(0) << qint64(1);
        QTest::newRow("erase") << "erase" << qint64(1) << qint64(0);
        QTest::newRow("clear its local data") << "clear" << qint64(1) << qint64(0);
    }
    void onlyTheProfilesOwnDataReplacedCounts()
    {
        QFETCH(QString, command);
        QFETCH(qint64, firstReplaced);
        QFETCH(qint64, workReplaced);
        Scene s;
        const QUuid first = s.f.model.activeProfileID();
        const qint64 firstBefore = s.f.model.dataReplacements(first);
        const qint64 workBefore = s.f.model.dataReplacements(s.work.id);
        const qint64 epochBefore = s.f.model.storeEpoch();
        const auto erase = [&s] {
            s.f.model.scheduleStoreSwitch(true,
                                          [&s, confirmed = std::make_shared<ClearConfirmation>(s.f.model, nullptr)] {
                                              return s.f.model.resetActiveProfile(confirmed, false);
                                          });
            runQueuedSwitches();
        };

        if (command.startsWith(QLatin1String("away"))) {
            s.f.model.switchProfile(s.work.id);
            runQueuedSwitches();
            QCOMPARE(s.f.model.activeProfileID(), s.work.id);
            if (command.contains(QLatin1String("erase")))
                erase();
            s.f.model.switchProfile(first);
            runQueuedSwitches();
        } else if (command == QLatin1String("erase")) {
            erase();
        } else {
            QVERIFY(s.f.model.clearLocalData());
        }

        QCOMPARE(s.f.model.activeProfileID(), first);
        QVERIFY(s.f.model.storeEpoch() > epochBefore);
        QCOMPARE(s.f.model.dataReplacements(first) - firstBefore, firstReplaced);
        QCOMPARE(s.f.model.dataReplacements(s.work.id) - workBefore, workReplaced);
    }

    // The provider is stopped before the store changes and rebuilt after.
    void providerStopsBeforeTheBodyAndReloadsAfter()
    {
        Scene s;
        int stopsSeenByBody = -1;
        qsizetype reloadsSeenByBody = -1;
        const qint64 epochBefore = s.f.model.storeEpoch();
        qint64 epochSeenByBody = -1;
        s.f.model.scheduleStoreSwitch(false, [&]() -> QCoro::Task<> {
            stopsSeenByBody = s.f.provider().count(QStringLiteral("stop"));
            reloadsSeenByBody = s.f.sync.reloads.size();
            epochSeenByBody = s.f.model.storeEpoch();
            co_return;
        });
        runQueuedSwitches();
        QCOMPARE(stopsSeenByBody, 1);
        // A pass that resumes while the store is being replaced already sees another epoch.
        QVERIFY(epochSeenByBody > epochBefore);
        // The provider rebuilt after the body keeps that epoch: its passes are not taken for stale ones.
        QCOMPARE(s.f.model.storeEpoch(), epochSeenByBody);
        QCOMPARE(reloadsSeenByBody, 1); // the one of binding
        QCOMPARE(s.f.sync.reloads, (QList<bool>{false, false}));
    }

    void requestsOfOneTurnRunInOrderEachWhole()
    {
        Scene s;
        QStringList seen;
        s.f.model.scheduleStoreSwitch(false, [&]() -> QCoro::Task<> {
            seen << QStringLiteral("first %1").arg(s.f.model.dataVersion());
            co_return;
        });
        s.f.model.scheduleStoreSwitch(true, [&]() -> QCoro::Task<> {
            seen << QStringLiteral("second %1").arg(s.f.model.dataVersion());
            co_return;
        });
        QVERIFY(seen.isEmpty());
        runQueuedSwitches();
        QCOMPARE(seen, (QStringList{QStringLiteral("first 0"), QStringLiteral("second 1")}));
        QCOMPARE(s.f.model.storeGeneration(), 2);
        QCOMPARE(s.f.services.log.filter(QStringLiteral("windows.close")),
                 (QStringList{QStringLiteral("windows.close.projects"), QStringLiteral("windows.close.stats")}));
    }

    // The keychain answers late: the model follows the new store at once, the provider comes back
    // only with the tokens, and the next request waits until the switch is whole.
    void switchWaitingForTheKeychainHoldsBackTheProviderAndTheNextSwitch()
    {
        FakeKeychain keychain;
        Scene s(SyncProviderKind::harvest);
        keychain.holdJobs = true;
        int generationSeenByNext = -1;
        s.f.model.switchProfile(s.work.id);
        s.f.model.scheduleStoreSwitch(false, [&]() -> QCoro::Task<> {
            generationSeenByNext = s.f.model.storeGeneration();
            co_return;
        });
        runQueuedSwitches();
        QVERIFY(keychain.pendingJobs() > 0);
        QCOMPARE(s.f.model.activeProfileID(), s.work.id);
        QCOMPARE(s.f.model.dataVersion(), 1);
        QCOMPARE(s.f.sync.reloads.size(), 1); // the one of binding
        QCOMPARE(s.f.model.storeGeneration(), 0);
        QCOMPARE(generationSeenByNext, -1);

        keychain.holdJobs = false;
        keychain.releaseJobs();
        QTRY_COMPARE(s.f.model.storeGeneration(), 2);
        QCOMPARE(generationSeenByNext, 1);
        QCOMPARE(s.f.sync.reloads.size(), 3);
    }

    // Everything erased while a switch waits for the keychain: the switch rebuilds nothing more.
    void eraseDuringAKeychainWaitEndsTheSwitch()
    {
        FakeKeychain keychain;
        Scene s(SyncProviderKind::harvest);
        keychain.holdJobs = true;
        s.f.model.switchProfile(s.work.id);
        runQueuedSwitches();
        QVERIFY(keychain.pendingJobs() > 0);
        auto erasing = s.f.model.eraseAllData();
        keychain.holdJobs = false;
        keychain.releaseJobs();
        awaitTask(std::move(erasing));
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        QCOMPARE(s.f.model.storeGeneration(), 0);
        QCOMPARE(s.f.sync.reloads.size(), 1); // the one of binding
    }

    void switchToTheActiveOrADeletingProfileDoesNothing()
    {
        Scene s;
        s.f.model.switchProfile(s.f.model.activeProfileID());
        s.f.model.setDeletingProfileIDs({s.work.id});
        s.f.model.switchProfile(s.work.id);
        runQueuedSwitches();
        QCOMPARE(s.f.model.dataVersion(), 0);
        QCOMPARE(s.f.model.storeGeneration(), 0);
        QCOMPARE(s.f.provider().count(QStringLiteral("stop")), 0);
    }

    void profileEnteringRemovalIsNotSwitchedTo()
    {
        Scene s;
        const QUuid first = s.f.model.activeProfileID();
        s.f.model.switchProfile(s.work.id);
        s.f.model.setDeletingProfileIDs({s.work.id});
        runQueuedSwitches();
        QCOMPARE(s.f.model.activeProfileID(), first);
        // The rest of the sequence still ran.
        QCOMPARE(s.f.model.dataVersion(), 1);
        QCOMPARE(s.f.model.storeGeneration(), 1);
    }

    // A store that failed to open is a stand-in until a switch lands on one that opens.
    void recoveryStateFollowsTheOpenStore()
    {
        FixedClock clock(noon);
        TemporaryHome home;
        const StoreProfile broken = localProfile(QStringLiteral("Broken"));
        const StoreProfile good = localProfile(QStringLiteral("Good"));
        QDir().mkpath(home.storesFolder());
        QFile file(home.storesFolder() + QLatin1Char('/') + uuidUpper(broken.id) + QStringLiteral(".store"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, '\x5a'));
        file.close();

        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Store failed to open")));
        AppModelFixture f(
            [&] {
                StoreRegistry{{broken, good}, broken.id}.write();
                return home.makeStore();
            },
            {LaunchEnvironment{}});
        f.model.adoptStoreOpenError();
        QVERIFY(f.model.pending().storeRecovery);
        QCOMPARE(f.sync.reloads, QList<bool>{true});

        f.model.switchProfile(good.id);
        runQueuedSwitches();
        QVERIFY(!f.model.pending().storeRecovery);
        QCOMPARE(f.sync.reloads, (QList<bool>{true, false}));

        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Store failed to open")));
        f.model.switchProfile(broken.id);
        runQueuedSwitches();
        // The settings its file holds are read on a worker; the switch ends once they are.
        QTRY_VERIFY(f.model.pending().storeRecovery);
        QCOMPARE(f.sync.reloads.last(), true);
    }

    // A timer left running in Client work on Friday at 17:00, a switch to Own projects, and a switch
    // back on Monday at 09:00: asked about as at a launch, and counted once, on the days it ran.
    void aTimerLeftInAnotherProfileIsAskedAboutAndCountedOnce()
    {
        TimeZoneGuard zone("Europe/Berlin");
        const auto berlin = [](int day, int hour) {
            return QDateTime(QDate(2026, 3, day), QTime(hour, 0), Qt::LocalTime).toUTC();
        };
        FixedClock clock(berlin(13, 17));
        TemporaryHome home;
        AppModelFixture f([&] { return home.makeStore(); }, {LaunchEnvironment{}});
        const QUuid clientWork = f.model.activeProfileID();
        const auto timer = f.running(berlin(13, 17));
        f.commit();
        f.model.runningEntryDidChange();
        clock.set(berlin(13, 17).addSecs(1800));
        f.model.createProfile(QStringLiteral("Own projects"));
        runQueuedSwitches();
        QVERIFY(f.model.activeProfileID() != clientWork);
        QVERIFY(!f.model.caches().runningEntry());

        clock.set(berlin(16, 9));
        f.model.switchProfile(clientWork);
        runQueuedSwitches();
        QCOMPARE(f.model.activeProfileID(), clientWork);
        f.model.setNow(AppClock::now());
        QVERIFY(f.model.pending().idle);
        QCOMPARE(f.model.pending().idle->reason, IdleEvent::Reason::overnight);
        QCOMPARE(f.model.pending().idle->idleStart, berlin(14, 0));
        QCOMPARE(f.model.pending().idle->idleEnd, berlin(16, 9));

        // Friday's evening on Friday, this morning today, the weekend on its days: 64 hours once.
        f.model.selectDay(berlin(16, 12));
        QCOMPARE(trackedSecondsToday(f.model), 9 * 3600.0);
        QCOMPARE(f.model.selectedWeekTrackedSecondsByDay().value(berlin(16, 0)), 9 * 3600.0);
        QCOMPARE(f.model.selectedWeekTrackedSeconds(), 9 * 3600.0);
        QCOMPARE(f.model.trackedSecondsThisMonth(), 64 * 3600.0);
        f.model.selectDay(berlin(13, 12));
        QCOMPARE(f.model.selectedWeekTrackedSecondsByDay().value(berlin(13, 0)), 7 * 3600.0);
        QCOMPARE(f.model.selectedWeekTrackedSeconds(), 55 * 3600.0);

        QVERIFY(f.model.discardIdleTime(*f.model.pending().idle));
        const auto entries = f.context().fetch<StoredEntry>(FetchDescriptor());
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(entries.front()->id(), timer->id());
        QCOMPARE(entries.front()->durationSeconds(), std::optional<qint64>(7 * 3600));
        QCOMPARE(trackedSecondsToday(f.model), 0.0);
        QCOMPARE(f.model.trackedSecondsThisMonth(), 7 * 3600.0);
    }

    // A store damaged inside (its header whole, the projects' page random bytes, as after a torn
    // write or a bad block) opens, but the first reads fail: it goes the way of a store that does
    // not open instead of passing for an empty profile, and nothing is written into it.
    void switchIntoStoreDamagedInside()
    {
        FixedClock clock(noon);
        TemporaryHome home;
        const StoreProfile good = localProfile(QStringLiteral("Good"));
        const StoreProfile damaged = localProfile(QStringLiteral("Damaged"));
        const QString path = writeFilledStore(home, damaged);
        const QByteArray bytes = StoreFileDamage::scrambleRootPage(path, QStringLiteral("StoredProject"), 93);
        AppModelFixture f(
            [&] {
                StoreRegistry{{good, damaged}, good.id}.write();
                return home.makeStore();
            },
            {LaunchEnvironment{}});
        QVERIFY(!f.model.pending().storeRecovery);

        LogCapture log;
        f.model.switchProfile(damaged.id);
        runQueuedSwitches();
        QCOMPARE(f.model.activeProfileID(), damaged.id);
        QVERIFY(f.model.pending().storeRecovery);
        QVERIFY(log.contains(QStringLiteral("Store failed to open for profile ") + uuidUpper(damaged.id)));
        // No provider works on the damaged file.
        QCOMPARE(f.sync.reloads.last(), true);
        QVERIFY(f.model.caches().clients().empty());

        f.model.switchProfile(good.id);
        runQueuedSwitches();
        QTRY_COMPARE(f.model.store().retiredContainerCount(), qsizetype(0));
        QCOMPARE(StoreFileDamage::fileBytes(path), bytes);
    }

    // Damage a read or a write meets while the application runs takes the same way, once the
    // operation that met it has ended.
    void storeDamageFoundWhileRunning_data()
    {
        QTest::addColumn<bool>("writes");
        QTest::newRow("opening the projects") << false;
        QTest::newRow("adding a project") << true;
    }
    void storeDamageFoundWhileRunning()
    {
        QFETCH(bool, writes);
        FilledStoreScene s;
        AppModelFixture &f = s.f;
        const StoreProfile &profile = s.profile;
        QCOMPARE(f.model.caches().projects().size(), size_t(1));
        QVERIFY(!f.model.pending().storeRecovery);

        const QByteArray bytes = s.damageUnnoticed();
        LogCapture log;
        if (writes)
            QVERIFY(!f.model.addProject(QStringLiteral("New"), nullptr, std::nullopt, true));
        else
            QVERIFY_THROWS_EXCEPTION(AppError, f.model.fetchProjectsByName());

        QTRY_VERIFY(f.model.pending().storeRecovery);
        QVERIFY(log.contains(QStringLiteral("Store failed to open for profile ") + uuidUpper(profile.id)));
        // One alert, in the user's words: the engine's text of the failed save is logged, not shown.
        QVERIFY2(!f.model.pending().errorMessage, qPrintable(f.model.pending().errorMessage.value_or(QString())));
        QVERIFY(log.contains(QStringLiteral("malformed")));
        QCOMPARE(f.sync.reloads.last(), true);
        QVERIFY(f.model.caches().projects().empty());
        QTRY_COMPARE(f.model.store().retiredContainerCount(), qsizetype(0));
        QCOMPARE(StoreFileDamage::fileBytes(s.path), bytes);
    }

    // The stand-in put in place of a file found damaged while running keeps the profile's settings;
    // a change whose own save met the damage lives on it only, so a quit asks before it goes, and
    // nothing else is named as changed.
    void aSettingsChangeWhoseSaveMetTheDamageIsAskedAboutAtAQuit_data()
    {
        QTest::addColumn<bool>("changeMeetsIt");
        QTest::newRow("a read meets the damage") << false;
        QTest::newRow("a settings change meets the damage") << true;
    }
    void aSettingsChangeWhoseSaveMetTheDamageIsAskedAboutAtAQuit()
    {
        QFETCH(bool, changeMeetsIt);
        FilledStoreScene s;
        AppModel &model = s.f.model;
        RecordingStandInLeave leave;
        AppModelServices services = model.services();
        services.standInLeave = &leave;
        model.setServices(services);
        model.installPreferenceCallbacks();
        model.applyActiveProfileSettings();
        model.prefs().setWeeklyGoalHours(20);
        QCOMPARE(model.activeProfileSettings()->weeklyGoalHours(), 20.0);

        // A settings save reads the days off first.
        StoreFileDamage::scrambleRootPage(s.path, QStringLiteral("StoredDayOff"), 93);
        StoreFileDamage::scrambleRootPage(s.path, QStringLiteral("StoredProject"), 93);
        QSqlQuery(model.store().container().database()).exec(QStringLiteral("PRAGMA shrink_memory"));
        LogCapture log;
        if (changeMeetsIt)
            model.prefs().setWeeklyGoalHours(25);
        else
            QVERIFY_THROWS_EXCEPTION(AppError, model.fetchProjectsByName());
        QTRY_VERIFY(model.storeIsStandIn());
        QVERIFY(log.contains(QStringLiteral("malformed")));

        const double goal = changeMeetsIt ? 25 : 20;
        QCOMPARE(model.prefs().weeklyGoalHours(), goal);
        QCOMPARE(model.activeProfileSettings()->weeklyGoalHours(), goal);
        QCOMPARE(model.standInWork().settings, changeMeetsIt);
        QCOMPARE(awaitTask(model.confirmLeavingStandIn(StandInLeave::quit())), !changeMeetsIt);
        QCOMPARE(leave.asked.size(), changeMeetsIt ? 1 : 0);
    }

    // The settings change whose save met the damage lives on the stand-in only, as a quit's question
    // says. A kill or a crash before any other save loses it too: the next launch tells so, as it
    // tells an entry added there.
    void aSettingsChangeWhoseSaveMetTheDamageIsToldAfterAKill()
    {
        FilledStoreScene s;
        AppModel &model = s.f.model;
        model.installPreferenceCallbacks();
        model.applyActiveProfileSettings();
        model.prefs().setWeeklyGoalHours(20);

        StoreFileDamage::scrambleRootPage(s.path, QStringLiteral("StoredDayOff"), 93);
        StoreFileDamage::scrambleRootPage(s.path, QStringLiteral("StoredProject"), 93);
        QSqlQuery(model.store().container().database()).exec(QStringLiteral("PRAGMA shrink_memory"));
        LogCapture log;
        model.prefs().setWeeklyGoalHours(25);
        QTRY_VERIFY(model.storeIsStandIn());
        QVERIFY(model.standInWork().settings);
        const QString atRisk = model.standInWork().description();

        // Killed here: what the next launch folds from the note the session left.
        StandInWorkNote note(appDefaults());
        note.foldAtRisk();
        const QList<StandInWorkNote::Piece> lost = note.lost();
        QVERIFY2(lost.size() == 1,
                 qPrintable(QStringLiteral("a kill now loses \"%1\"; the next launch is told of %2 losses")
                                .arg(atRisk)
                                .arg(lost.size())));
        QCOMPARE(lost.front().profileID, s.profile.id);
        QCOMPARE(lost.front().work, atRisk);
    }

    // Clear Database is confirmed in one profile; its safety copy is written on a worker, and the
    // user changes profile meanwhile (the quick entry's /switch, a sample-data profile made). The
    // clear is not done, and the user is told why: it never empties the profile switched to, of
    // which no safety copy was made.
    void aClearConfirmedBeforeASwitchNeverClearsTheProfileSwitchedTo_data()
    {
        QTest::addColumn<bool>("sampleData");
        QTest::newRow("switch to Side") << false;
        QTest::newRow("sample-data profile made") << true;
    }
    void aClearConfirmedBeforeASwitchNeverClearsTheProfileSwitchedTo()
    {
        QFETCH(bool, sampleData);
        FixedClock clock{noon};
        TemporaryHome home;
        const StoreProfile work = localProfile(QStringLiteral("Work"));
        const StoreProfile side = localProfile(QStringLiteral("Side"));
        writeFilledStore(home, work);
        writeFilledStore(home, side);
        AppModelFixture f{[&] {
                              StoreRegistry{{work, side}, work.id}.write();
                              return home.makeStore();
                          },
                          {LaunchEnvironment{}}};
        f.prefs.markProfileOnboarded(work.id);
        f.prefs.markProfileOnboarded(side.id);
        BackupService backups(f.model);
        DataSettingsModel data(f.model, backups);
        data.requestClear();
        auto clearing = data.confirmClear();
        if (sampleData)
            data.createDemoProfile();
        else
            f.model.switchProfile(side.id);
        awaitTask(std::move(clearing));
        // The clear has had its turn once it told why it was not done, or emptied a profile.
        QTRY_VERIFY(f.model.pending().errorMessage || f.model.caches().projects().empty());

        const QUuid landedOn = f.model.activeProfileID();
        QVERIFY(landedOn != work.id);
        QVERIFY2(!f.model.caches().projects().empty(),
                 "the profile switched to was cleared, though the clear was confirmed in another");
        QVERIFY(f.prefs.onboardedProfileIDs().contains(uuidUpper(landedOn)));
        const QString told = f.model.pending().errorMessage.value_or(QString());
        QCOMPARE(told, localizedText(QStringLiteral("store.error.reset_switched"), {QLocale().quoteString(work.name)}));
        // Neither profile is cleared: each holds what the user left there.
        for (const StoreProfile &profile : {work, side}) {
            f.model.switchProfile(profile.id);
            QTRY_COMPARE(f.model.activeProfileID(), profile.id);
            QCOMPARE(f.model.caches().projects().size(), size_t(1));
            QVERIFY(f.prefs.onboardedProfileIDs().contains(uuidUpper(profile.id)));
        }
    }

    // A command the user asks for reads the whole store first and meets damage it held unnoticed:
    // clearing the profile's data (Settings › Data, confirmed; its safety copy comes first) or
    // exporting a backup. The recovery alert follows, and the command either did what it said or
    // is refused with a word, never dropped in silence.
    void aCommandThatMeetsDamageIsDoneOrRefusedWithAWord_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("clear data") << QStringLiteral("clear");
        QTest::newRow("export a backup") << QStringLiteral("export");
    }
    void aCommandThatMeetsDamageIsDoneOrRefusedWithAWord()
    {
        QFETCH(QString, command);
        FilledStoreScene s;
        AppModelFixture &f = s.f;
        const StoreProfile &profile = s.profile;
        QCOMPARE(f.model.caches().projects().size(), size_t(1));
        s.damageUnnoticed();
        LogCapture log;
        BackupService backups(f.model);
        const QString exported = s.home.storesFolder() + QStringLiteral("/../Exported.json.gz");
        if (command == QLatin1String("clear")) {
            DataSettingsModel data(f.model, backups);
            data.requestClear();
            awaitTask(data.confirmClear());
        } else {
            // Not done: the outcome says it was reported, so its caller adds no word of its own.
            QVERIFY(!awaitTask(backups.exportBackup(exported)));
        }

        QTRY_VERIFY(f.model.pending().storeRecovery);
        QVERIFY(log.contains(QStringLiteral("malformed")));
        const auto doneOrTold = [&] {
            if (f.model.pending().errorMessage)
                return true;
            if (command == QLatin1String("export"))
                return QFile::exists(exported);
            const StoreProfile *now = f.model.store().registry().profile(profile.id);
            return now && now->storeFileName() != profile.storeFileName() && !f.model.storeIsStandIn();
        };
        QTRY_VERIFY2(doneOrTold(), "the command the user asked for neither happened nor was refused with a word");
    }

    void createdProfileIsRegisteredBeforeTheSwitch()
    {
        Scene s;
        const StoreProfile created = s.f.model.createProfile(QStringLiteral("  Side project \n"));
        QCOMPARE(created.name, QStringLiteral("Side project"));
        QCOMPARE(created.kind, SyncProviderKind::local);
        QCOMPARE(StoreRegistry::load()->profiles.last(), created);
        QVERIFY(s.f.model.activeProfileID() != created.id);

        s.f.prefs.markProfileOnboarded(created.id);
        runQueuedSwitches();
        QCOMPARE(s.f.model.activeProfileID(), created.id);
        QCOMPARE(s.f.model.profiles().last(), created);
        QVERIFY(!s.f.prefs.onboardedProfileIDs().contains(uuidUpper(created.id)));
        QVERIFY(s.f.services.log.filter(QStringLiteral("windows.close")).isEmpty());
    }

    void switchLoadsEachProfilesSettings()
    {
        FixedClock clock(noon);
        TemporaryHome home;
        AppModelFixture f([&] { return home.makeStore(); }, {LaunchEnvironment{}});
        f.model.installPreferenceCallbacks();
        f.model.applyActiveProfileSettings();
        f.prefs.setWeeklyGoalHours(20);
        const QUuid first = f.model.activeProfileID();
        f.model.createProfile(QStringLiteral("Work"));
        runQueuedSwitches();
        QCOMPARE(f.prefs.weeklyGoalHours(), 38.0);
        f.model.switchProfile(first);
        runQueuedSwitches();
        QCOMPARE(f.prefs.weeklyGoalHours(), 20.0);
        QCOMPARE(f.model.storeGeneration(), 2);
    }

    // Days off without an amount keep the goal in force before the change.
    void changingTheGoalFillsDaysOffWithTheOldGoal_data()
    {
        QTest::addColumn<int>("workDays");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("40 h over 5 days") << 5 << qint64(28800);
        QTest::newRow("no work days") << 0 << qint64(0);
    }

    void changingTheGoalFillsDaysOffWithTheOldGoal()
    {
        QFETCH(int, workDays);
        QFETCH(qint64, expected);
        Scene s;
        const auto record = s.f.model.activeProfileSettings();
        record->setWeeklyGoalHours(40);
        record->setWorkDaysPerWeek(workDays);
        const auto dayOff = StoredDayOff::init(QUuid::createUuid(), QStringLiteral("2026-03-09"), std::nullopt);
        s.f.context().insert(dayOff);
        s.f.commit();
        s.f.model.installPreferenceCallbacks();
        s.f.model.applyActiveProfileSettings();
        const int reschedules = s.f.services.reschedules;

        s.f.prefs.setWeeklyGoalHours(30);
        QCOMPARE(dayOff->secondsOff(), std::optional(expected));
        QCOMPARE(record->weeklyGoalHours(), 30.0);
        QVERIFY(!s.f.context().hasChanges());
        QVERIFY(s.f.services.reschedules > reschedules);
        QVERIFY(!s.f.model.pending().errorMessage);
    }

    void failedSettingsSaveIsShownAndRolledBack()
    {
        Scene s;
        const auto record = s.f.model.activeProfileSettings();
        s.f.model.installPreferenceCallbacks();
        s.f.model.applyActiveProfileSettings();
        QVERIFY(QSqlQuery(s.f.model.store().container().database())
                    .exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"StoredProfileSettings\" "
                                         "BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Saving the profile's settings failed")));
        s.f.prefs.setWeeklyGoalHours(30);
        QVERIFY(s.f.model.pending().errorMessage);
        QVERIFY(s.f.model.pending().errorMessage->startsWith(
            localizedText(QStringLiteral("store.error.save"), {QString()})));
        QCOMPARE(record->weeklyGoalHours(), 38.0);
        QVERIFY(!s.f.context().hasChanges());
    }

    // A settings record that cannot be read is not replaced by a second one.
    void unreadableSettingsWriteNothing()
    {
        Scene s;
        s.f.model.installPreferenceCallbacks();
        QVERIFY(QSqlQuery(s.f.model.store().container().database())
                    .exec(QStringLiteral("DROP TABLE \"StoredProfileSettings\"")));
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(QStringLiteral("Fetching the profile's settings failed")));
        s.f.prefs.setWeeklyGoalHours(30);
        QVERIFY(s.f.model.pending().errorMessage);
        QVERIFY(s.f.model.pending().errorMessage->startsWith(
            localizedText(QStringLiteral("store.error.save"), {QString()})));
        QVERIFY(!s.f.context().hasChanges());
    }
};

TICKWELL_TEST(AppModelStoreSwitchTest)
#include "AppModelStoreSwitchTest.moc"
