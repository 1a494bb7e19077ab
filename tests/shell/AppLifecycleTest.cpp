#include "AppModelFixture.h"
#include "AwaitTask.h"
#include "FixedClock.h"
#include "LogCapture.h"
#include "RecordingShellWindows.h"
#include "StandInScene.h"
#include "StoreFileDamage.h"
#include "TemporaryHome.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "backup/BackupService.h"
#include "core/ClearConfirmation.h"
#include "core/DayFiling.h"
#include "editor/IdleQuestion.h"
#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "platform/ManualSleepWakeSource.h"
#include "platform/SettableIdleTimeSource.h"
#include "platform/SettableSuspendClock.h"
#include "prefs/AppDefaults.h"
#include "prefs/BundleInfo.h"
#include "services/ClockController.h"
#include "services/IdleMonitor.h"
#include "shell/AppLifecycle.h"
#include "shell/WhatsNewAtLaunch.h"
#include "text/UuidText.h"
#include "time/LocalCalendar.h"

#include <QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <array>
#include <functional>

Q_DECLARE_METATYPE(IdleQuestion::Answer)

namespace {

const QDateTime noon = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

LaunchEnvironment launchWith(const QStringList &arguments, bool testRunner = false)
{
    QProcessEnvironment environment;
    if (testRunner)
        environment.insert(QStringLiteral("TICKWELL_TEST_RUNNER"), QStringLiteral("1"));
    return {QStringList{QStringLiteral("tickwell")} + arguments, environment};
}

// The services as the shell sees them: becoming active logs, and quitting waits `quitMilliseconds`
// (a negative value never ends) and says whether it kept to the limit it was given.
struct ShellServices {
    explicit ShellServices(QStringList &sharedLog) : log(sharedLog) {}
    QStringList &log;
    int quitMilliseconds = 0;
    std::optional<std::chrono::milliseconds> limitGiven;

    void bind(AppLifecycle::Hooks &hooks)
    {
        hooks.servicesDidBecomeActive = [this]() -> QCoro::Task<> {
            log << QStringLiteral("services.active");
            co_return;
        };
        hooks.servicesWillTerminate = [this](std::chrono::milliseconds limit) -> QCoro::Task<bool> {
            log << QStringLiteral("services.quit");
            limitGiven = limit;
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(quitMilliseconds < 0 ? 3'600'000 : quitMilliseconds);
            co_await qCoro(timer).waitForTimeout();
            log << QStringLiteral("services.quitDone");
            co_return true;
        };
    }
};

struct Scene {
    explicit Scene(const LaunchEnvironment &launch = launchWith({})) : fixture(AppModel::Options{launch}) {}

    AppLifecycle &make(AppLifecycle::Hooks hooks = {})
    {
        lifecycle = std::make_unique<AppLifecycle>(fixture.model, windows, std::move(hooks));
        return *lifecycle;
    }
    QStringList &log() { return fixture.services.log; }

    FixedClock clock{noon};
    // Erasing removes the data folder.
    TemporaryHome home;
    AppModelFixture fixture;
    RecordingShellWindows windows{fixture.services.log};
    std::unique_ptr<AppLifecycle> lifecycle;
};

AppLifecycle::Hooks recordingHooks(QStringList &log)
{
    AppLifecycle::Hooks hooks;
    hooks.makeStatusItem = [&log] { log << QStringLiteral("statusItem"); };
    hooks.checkForUpdatesIfDue = [&log]() -> QCoro::Task<> {
        log << QStringLiteral("updateCheck");
        co_return;
    };
    return hooks;
}

// The user's sessions with the application on store files that outlive each one, as the
// application-wide settings do (the profile registry and what is noted per profile among them). A
// session's launch runs the check of a timer left running and tells of work lost at the last end, as
// the application does once launched.
struct Sessions {
    AppModel &launch()
    {
        app = std::make_unique<AppModelFixture>(
            [this] {
                for (auto it = kept.cbegin(); it != kept.cend(); ++it)
                    appDefaults().setValue(it.key(), it.value());
                return home.makeStore();
            },
            AppModel::Options{LaunchEnvironment{}});
        app->model.adoptStoreOpenError();
        app->model.checkOvernightTimer();
        app->model.adoptStandInWorkLostNote();
        return app->model;
    }
    // Launched, then a timer started at `started` in the open profile.
    AppModel &launchTiming(const QDateTime &started)
    {
        AppModel &model = launch();
        app->running(started);
        app->commit();
        model.runningEntryDidChange();
        return model;
    }
    // The process ends at once: what the settings hold is all that is left of it.
    void crash()
    {
        kept.clear();
        for (const QString &key : app->defaults.app.keys())
            kept.insert(key, app->defaults.app.value(key));
        app.reset();
    }
    void quit()
    {
        {
            RecordingShellWindows windows(app->services.log);
            AppLifecycle lifecycle(app->model, windows, {});
            QSignalSpy ready(&lifecycle, &AppLifecycle::readyToQuit);
            lifecycle.requestQuit();
            QTRY_COMPARE(ready.size(), 1);
        }
        crash();
    }
    AppModel &model() { return app->model; }
    // The user leaves the open profile and is back in it at `back`: by a switch to another profile
    // and back, or by a quit and a launch.
    void leaveAndComeBack(FixedClock &clock, const QDateTime &back, bool switched)
    {
        const QUuid profile = model().activeProfileID();
        if (switched) {
            model().createProfile(QStringLiteral("Own projects"));
            QCoreApplication::processEvents();
            QVERIFY(model().activeProfileID() != profile);
            clock.set(back);
            model().switchProfile(profile);
            QCoreApplication::processEvents();
            QCOMPARE(model().activeProfileID(), profile);
        } else {
            quit();
            clock.set(back);
            launch();
        }
    }
    // Every question before leaving the stand-in is put to `leave` from now on.
    void askStandInQuestionsOf(RecordingStandInLeave &leave)
    {
        AppModelServices services = model().services();
        services.standInLeave = &leave;
        model().setServices(services);
    }
    // An install is agreed to from the open profile (its quit consent given), `meanwhile` is done
    // while its updater runs, and then the updater ends the application. False when the install
    // was not agreed to or the end did not come.
    bool endedByAnAgreedInstall(const std::function<void()> &meanwhile)
    {
        {
            RecordingShellWindows windows(app->services.log);
            AppLifecycle lifecycle(model(), windows, {});
            QSignalSpy ready(&lifecycle, &AppLifecycle::readyToQuit);
            // The install's consent holds while its updater runs.
            const QuitConsent install = awaitTask(lifecycle.confirmQuit());
            if (!install)
                return false;
            meanwhile();
            lifecycle.requestQuit();
            if (!QTest::qWaitFor([&ready] { return ready.size() == 1; }))
                return false;
        }
        crash();
        return true;
    }
    // The open profile written to the backup file at `path`.
    bool backUp(const QString &path)
    {
        BackupService backups(model());
        return bool(awaitTask(backups.exportBackup(path)));
    }
    // The backup file at `path` restored into the open profile, as far as the restore goes.
    bool restore(const QString &path)
    {
        QFile saved(path);
        if (!saved.open(QIODevice::ReadOnly))
            return false;
        BackupService backups(model());
        awaitTask(backups.restore(saved.readAll()));
        return true;
    }
    // Launched once, then the open profile's store file damaged while the application is closed: the
    // next launch runs the profile on a stand-in.
    void damageTheOpenStore()
    {
        const QString store =
            home.storesFolder() + QLatin1Char('/') + uuidUpper(launch().activeProfileID()) + QStringLiteral(".store");
        quit();
        StoreFileDamage::overwrite(store, 0, 100, QByteArrayLiteral("not a store"));
    }
    // The user closes the notice, as the day view closes it.
    void closeTheNotice()
    {
        AppModel::PendingState seen = model().pending();
        seen.notice.reset();
        model().setPending(seen);
    }
    // The seconds the stored entries hold, every one of them stopped.
    qint64 storedSeconds()
    {
        qint64 seconds = 0;
        for (const auto &entry : app->context().fetch<StoredEntry>(FetchDescriptor())) {
            if (!entry->startedAt() || !entry->endedAt())
                return -1;
            seconds += entry->startedAt()->secsTo(*entry->endedAt());
        }
        return seconds;
    }

    // A timer on Acme started at `started`, and the question about the time away from it pending at
    // `back`: the user last seen at `seen`, then a quit 10 minutes later and a launch at `back`
    // (overnight), or idle from `seen` until `back`. Returns the timer's id.
    QUuid askedAboutTimeAway(FixedClock &clock, const QDateTime &started, bool overnight, const QDateTime &seen,
                             const QDateTime &back)
    {
        AppModel &first = launchTiming(started);
        const QUuid timerID = first.caches().runningEntry()->id();
        first.caches().runningEntry()->setProject(app->project(QStringLiteral("Acme")));
        app->commit();
        clock.set(seen);
        first.noteUserAtWork(seen);
        if (overnight) {
            clock.set(seen.addSecs(600));
            quit();
            clock.set(back);
            launch();
        } else {
            clock.set(back);
            first.presentIdleEvent(seen, back, IdleEvent::Reason::idle);
        }
        return timerID;
    }

    // A timer started on the 10th at 17:00 by `at`'s clock; at the launch on the 11th at 09:00 the user
    // keeps the night when asked and works on with it, last input at 10:29:30. The clock is left at
    // 10:30. Returns the timer's id, none when the night was not asked about or not kept.
    QUuid keptTheNightAndWorkedTheMorning(FixedClock &clock, const std::function<QDateTime(int, int, int, int)> &at)
    {
        clock.set(at(10, 17, 0, 0));
        AppModel &first = launchTiming(at(10, 17, 0, 0));
        const QUuid timerID = first.caches().runningEntry()->id();
        clock.set(at(10, 17, 50, 0));
        first.noteUserAtWork(AppClock::now());
        clock.set(at(10, 18, 0, 0));
        quit();

        clock.set(at(11, 9, 0, 0));
        launch();
        const auto night = model().pending().idle;
        if (!night || !model().keepIdleTime(*night))
            return {};
        for (const QDateTime &input : {at(11, 9, 30, 0), at(11, 10, 0, 0), at(11, 10, 29, 30)}) {
            clock.set(input);
            model().noteUserAtWork(input);
        }
        clock.set(at(11, 10, 30, 0));
        return timerID;
    }

    TemporaryHome home;
    QMap<QString, QVariant> kept;
    std::unique_ptr<AppModelFixture> app;
};

} // namespace

// The launch sequence, becoming active, hand-over requests and quitting.
class AppLifecycleTest : public QObject
{
    Q_OBJECT

private slots:
    void launchRunsItsStepsInOrderOnce()
    {
        Scene s;
        s.fixture.prefs.setAutomaticUpdateChecks(true);
        AppLifecycle &lifecycle = s.make(recordingHooks(s.log()));
        s.log().clear();
        lifecycle.didFinishLaunching();
        lifecycle.didFinishLaunching();
        QCOMPARE(s.log(), (QStringList{QStringLiteral("statusItem"), QStringLiteral("updateCheck"),
                                       QStringLiteral("windows.open.main")}));
        QCOMPARE(s.fixture.provider().calls.count(QStringLiteral("start")), 1);
        QVERIFY(lifecycle.didBootstrap());
    }

    void launchWithoutUpdateChecksOrInTheTrayOnly()
    {
        Scene s;
        s.fixture.prefs.setAutomaticUpdateChecks(false);
        s.fixture.prefs.setMenuBarOnly(true);
        AppLifecycle &lifecycle = s.make(recordingHooks(s.log()));
        s.log().clear();
        lifecycle.didFinishLaunching();
        QCOMPARE(s.log(), QStringList{QStringLiteral("statusItem")});
        // Without any tray host the main window is the only way in.
        lifecycle.trayHostUnavailable();
        QVERIFY(s.windows.isVisible(AppWindow::main));
    }

    void launchDoesNothingUnderTheTestRunner()
    {
        Scene s(launchWith({}, true));
        AppLifecycle &lifecycle = s.make(recordingHooks(s.log()));
        s.log().clear();
        lifecycle.didFinishLaunching();
        QVERIFY(s.log().isEmpty());
        QVERIFY(!lifecycle.didBootstrap());
    }

    void launchOpensWhatsNewForANewerVersion()
    {
        const auto version = appShortVersion();
        if (!version)
            QSKIP("this build has no version");
        Scene s;
        s.fixture.prefs.setHasOnboarded(true);
        s.fixture.defaults.app.setValue(WhatsNewAtLaunch::lastLaunchedVersionKey, QStringLiteral("0.0.1"));
        AppLifecycle &lifecycle = s.make();
        lifecycle.didFinishLaunching();
        // Only when the shipped change log has the version's notes.
        const bool hasNotes = ReleaseNotes::load().section(*version).has_value();
        QCOMPARE(s.windows.whatsNew, hasNotes ? QList{std::optional(*version)} : QList<std::optional<QString>>{});
        QCOMPARE(s.fixture.defaults.app.stringValue(WhatsNewAtLaunch::lastLaunchedVersionKey), version);
    }

    void becomingActiveReachesTheServicesOutsideMemory()
    {
        Scene s;
        ShellServices services(s.log());
        AppLifecycle::Hooks hooks;
        services.bind(hooks);
        AppLifecycle &lifecycle = s.make(std::move(hooks));
        s.log().clear();
        lifecycle.didBecomeActive();
        lifecycle.didBecomeActive();
        QCOMPARE(s.log(), (QStringList{QStringLiteral("services.active"), QStringLiteral("services.active")}));

        Scene inMemory(launchWith({QStringLiteral("--in-memory-api")}));
        ShellServices quiet(inMemory.log());
        AppLifecycle::Hooks quietHooks;
        quiet.bind(quietHooks);
        inMemory.make(std::move(quietHooks));
        inMemory.log().clear();
        inMemory.lifecycle->didBecomeActive();
        QVERIFY(inMemory.log().isEmpty());
    }

    void quitWaitsForTheServices()
    {
        Scene s;
        ShellServices services(s.log());
        services.quitMilliseconds = 50;
        AppLifecycle::Hooks hooks;
        services.bind(hooks);
        AppLifecycle &lifecycle = s.make(std::move(hooks));
        QSignalSpy ready(&lifecycle, &AppLifecycle::readyToQuit);
        lifecycle.requestQuit();
        lifecycle.requestQuit();
        QVERIFY(ready.isEmpty());
        QTRY_COMPARE(ready.size(), 1);
        QVERIFY(s.log().contains(QStringLiteral("services.quitDone")));
        QCOMPARE(s.log().count(QStringLiteral("services.quit")), 1);
        QCOMPARE(services.limitGiven, std::optional(AppLifecycle::quitGrace));
        QTest::qWait(50);
        QCOMPARE(ready.size(), 1);
    }

    void quitGivesUpOnHungServices()
    {
        Scene s;
        ShellServices hung(s.log());
        hung.quitMilliseconds = -1;
        AppLifecycle::Hooks hooks;
        hung.bind(hooks);
        AppLifecycle &lifecycle = s.make(std::move(hooks));
        QSignalSpy ready(&lifecycle, &AppLifecycle::readyToQuit);
        QElapsedTimer timer;
        timer.start();
        lifecycle.requestQuit();
        QVERIFY(ready.wait(3000));
        // Coarse timers may fire up to 5 % early.
        QVERIFY(timer.elapsed() >= AppLifecycle::quitGrace.count() * 9 / 10);
        QVERIFY(timer.elapsed() < 2500);
    }

    void quitIsImmediateInMemoryAndAfterErasing_data()
    {
        QTest::addColumn<bool>("inMemory");
        QTest::newRow("in memory") << true;
        QTest::newRow("after erasing") << false;
    }

    void quitIsImmediateInMemoryAndAfterErasing()
    {
        QFETCH(bool, inMemory);
        Scene s(launchWith(inMemory ? QStringList{QStringLiteral("--in-memory-api")} : QStringList{}));
        ShellServices hung(s.log());
        hung.quitMilliseconds = -1;
        AppLifecycle::Hooks hooks;
        hung.bind(hooks);
        AppLifecycle &lifecycle = s.make(std::move(hooks));
        if (!inMemory)
            awaitTask(s.fixture.model.eraseAllData());
        QCOMPARE(s.fixture.model.hasErasedAllData(), !inMemory);
        QSignalSpy ready(&lifecycle, &AppLifecycle::readyToQuit);
        lifecycle.requestQuit();
        QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 1, 200);
        QVERIFY(!s.log().contains(QStringLiteral("services.quit")));
    }

    // A profile on its stand-in store with work added: every quit the user asks for (the menus, the
    // tray, quick entry) asks first and names what is lost; "Cancel" keeps the application running
    // with the work. The system's ends (a signal, the session's end) cannot wait for an answer: they
    // quit, and the log names what went.
    void aQuitFromAStandInHoldingWorkAsksFirst_data()
    {
        QTest::addColumn<bool>("added");
        QTest::addColumn<bool>("byUser");
        QTest::addColumn<bool>("leaving");
        QTest::newRow("nothing added, the user quits") << false << true << false;
        QTest::newRow("work added, the user quits, then cancels") << true << true << false;
        QTest::newRow("work added, the user quits anyway") << true << true << true;
        QTest::newRow("work added, the session ends") << true << false << false;
    }
    void aQuitFromAStandInHoldingWorkAsksFirst()
    {
        QFETCH(bool, added);
        QFETCH(bool, byUser);
        QFETCH(bool, leaving);
        StandInScene s;
        AppModel &model = s.model();
        if (added) {
            const auto project = model.addProject(QStringLiteral("Site"), nullptr, std::nullopt, true);
            QVERIFY(project);
            QVERIFY(model.addEntry(project.value(), nullptr, std::nullopt, noon, noon.addSecs(-3600), noon, false));
        }
        s.leave.answer = leaving;
        RecordingShellWindows windows{s.fixture->services.log};
        AppLifecycle lifecycle(model, windows, {});
        QSignalSpy ready(&lifecycle, &AppLifecycle::readyToQuit);
        LogCapture log;
        byUser ? lifecycle.askToQuit() : lifecycle.requestQuit();

        const bool asked = added && byUser;
        QCOMPARE(s.leave.asked.size(), asked ? 1 : 0);
        if (asked) {
            const StandInLeave::Question &question = s.leave.asked.front();
            QVERIFY2(question.message.contains(QStringLiteral("“Broken”")), qPrintable(question.message));
            QVERIFY2(question.message.contains(QStringLiteral("1 entry and 1 project")), qPrintable(question.message));
            QCOMPARE(question.leaveLabel, QStringLiteral("Quit Anyway"));
            QCOMPARE(question.stayLabel, QStringLiteral("Cancel"));
        }
        const bool quits = !asked || leaving;
        if (quits) {
            QTRY_COMPARE(ready.size(), 1);
        } else {
            QTest::qWait(20);
            QVERIFY(ready.isEmpty());
            QVERIFY(!lifecycle.isQuitting());
            QCOMPARE(model.standInWork().description(), QStringLiteral("1 entry and 1 project"));
            // Asked again at the next quit.
            lifecycle.askToQuit();
            QCOMPARE(s.leave.asked.size(), 2);
        }
        // What a quit loses is never lost without a word: the question, else the log.
        QCOMPARE(log.contains(QStringLiteral("lost 1 entry and 1 project")), added && quits);
    }

    // The session ends while the question is up: the application quits without waiting for it.
    void theSessionEndingWhileTheQuitQuestionIsUpQuits()
    {
        StandInScene s;
        QVERIFY(s.model().addProject(QStringLiteral("Site"), nullptr, std::nullopt, true));
        s.leave.holding = true;
        RecordingShellWindows windows{s.fixture->services.log};
        AppLifecycle lifecycle(s.model(), windows, {});
        QSignalSpy ready(&lifecycle, &AppLifecycle::readyToQuit);
        lifecycle.askToQuit();
        lifecycle.askToQuit();
        QCOMPARE(s.leave.asked.size(), 1);
        LogCapture log;
        lifecycle.requestQuit();
        QTRY_COMPARE(ready.size(), 1);
        QVERIFY(log.contains(QStringLiteral("lost 1 project")));
        // The answer coming late changes nothing.
        s.leave.give(false);
        QVERIFY(lifecycle.isQuitting());
        QCOMPARE(ready.size(), 1);
    }

    // The session ends (a logout, a signal) while the profile runs on its stand-in with work added:
    // nobody can be asked, so the next launch tells what went, once. An end the user agreed to (a
    // quit, an install, whose updater ends the application) tells nothing again, unless work was
    // added after the answer.
    void workLostAtAnEndNobodyAskedIsToldAtTheNextLaunch_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("told"); // what the next launch names as lost; empty: nothing
        QTest::newRow("the session ends") << "session" << "1 entry and 1 project";
        QTest::newRow("the user quits anyway") << "quit" << "";
        QTest::newRow("an install agreed to, then the updater ends it") << "install" << "";
        QTest::newRow("an install agreed to, more work, then the updater ends it")
            << "install, more work" << "2 entries and 1 project";
    }
    void workLostAtAnEndNobodyAskedIsToldAtTheNextLaunch()
    {
        QFETCH(QString, end);
        QFETCH(QString, told);
        FixedClock clock(noon);
        Sessions sessions;
        const QString store = sessions.home.storesFolder() + QLatin1Char('/')
                              + uuidUpper(sessions.launch().activeProfileID()) + QStringLiteral(".store");
        sessions.quit();
        StoreFileDamage::overwrite(store, 0, 100, QByteArrayLiteral("not a store"));
        AppModel &model = sessions.launch();
        QVERIFY(model.storeIsStandIn());
        const QString profileName = model.standInProfileName().value_or(QString());
        RecordingStandInLeave leave;
        leave.answer = true;
        AppModelServices services = model.services();
        services.standInLeave = &leave;
        model.setServices(services);
        const auto project = model.addProject(QStringLiteral("Site"), nullptr, std::nullopt, true);
        QVERIFY(project);
        const auto addEntry = [&] {
            return model.addEntry(project.value(), nullptr, std::nullopt, noon, noon.addSecs(-3600), noon, false);
        };
        QVERIFY(addEntry());
        {
            RecordingShellWindows windows(sessions.app->services.log);
            AppLifecycle lifecycle(model, windows, {});
            QSignalSpy ready(&lifecycle, &AppLifecycle::readyToQuit);
            if (end == QLatin1String("quit")) {
                lifecycle.askToQuit();
            } else {
                // The updater started: the install keeps the consent until the updater ends the application.
                QuitConsent consent;
                if (end.startsWith(QLatin1String("install"))) {
                    consent = awaitTask(lifecycle.confirmQuit());
                    QVERIFY(consent);
                    consent.keep();
                }
                if (end.endsWith(QLatin1String("more work")))
                    QVERIFY(addEntry());
                lifecycle.requestQuit();
            }
            QTRY_COMPARE(ready.size(), 1);
        }
        sessions.crash();

        const auto notice = sessions.launch().pending().notice;
        QCOMPARE(notice.has_value(), !told.isEmpty());
        if (notice) {
            QVERIFY2(notice->message.contains(told), qPrintable(notice->message));
            QVERIFY2(notice->message.contains(QStringLiteral("“%1”").arg(profileName)), qPrintable(notice->message));
            QVERIFY2(notice->message.contains(QStringLiteral("was ended by the system")), qPrintable(notice->message));
            // Told once: once the user closed it.
            sessions.closeTheNotice();
        }
        sessions.quit();
        QVERIFY(!sessions.launch().pending().notice);
    }

    // The note of work lost at an end nobody was asked about waits for a window to show it (a start
    // in the tray only, at login). A session that ends before the user opened one never told it: the
    // next launch still does. Once the user closed the notice, it is not told again.
    void workLostUntoldStaysNotedUntilTheUserSawIt()
    {
        FixedClock clock(noon);
        Sessions sessions;
        sessions.damageTheOpenStore();
        AppModel &model = sessions.launch();
        QVERIFY(model.storeIsStandIn());
        QVERIFY(model.addProject(QStringLiteral("Site"), nullptr, std::nullopt, true));
        // The session ends: nobody is asked.
        sessions.quit();

        QVERIFY(sessions.launch().pending().notice);
        // The user never opened a window: the session ends with the notice unseen.
        sessions.quit();
        const auto notice = sessions.launch().pending().notice;
        QVERIFY2(notice, "the work lost was never told: the launch that held the notice ended before any window showed it");
        QVERIFY2(notice->message.contains(QStringLiteral("1 project")), qPrintable(notice->message));

        // Seen and closed: told once.
        sessions.closeTheNotice();
        sessions.quit();
        QVERIFY(!sessions.launch().pending().notice);
    }

    // Work lost again at an unasked end before the first loss was seen: the next launch tells both.
    void workLostAgainBeforeTheFirstWasSeenIsToldWithIt()
    {
        FixedClock clock(noon);
        Sessions sessions;
        sessions.damageTheOpenStore();
        QVERIFY(sessions.launch().addProject(QStringLiteral("Site"), nullptr, std::nullopt, true));
        sessions.quit();

        AppModel &model = sessions.launch();
        QVERIFY(model.pending().notice);
        QVERIFY(model.storeIsStandIn());
        QVERIFY(model.addProject(QStringLiteral("Yard"), nullptr, std::nullopt, true));
        QVERIFY(model.addProject(QStringLiteral("Dock"), nullptr, std::nullopt, true));
        sessions.quit();

        const auto notice = sessions.launch().pending().notice;
        QVERIFY(notice);
        QVERIFY2(notice->message.contains(QStringLiteral("1 project")), qPrintable(notice->message));
        QVERIFY2(notice->message.contains(QStringLiteral("2 projects")), qPrintable(notice->message));
        sessions.closeTheNotice();
        sessions.quit();
        QVERIFY(!sessions.launch().pending().notice);
    }

    // Work lost on a profile's stand-in at an end nobody asked about is noted for the next launch.
    // A command that removes that profile or its data (deleting the profile, erasing its data,
    // erasing all data) takes the note with it: no later launch tells of a profile or data that is
    // no longer there.
    void aLostWorkNoteGoesWithItsProfilesData_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("the profile deleted") << "delete";
        QTest::newRow("the profile's data erased") << "reset";
        QTest::newRow("all data erased") << "erase all";
    }
    void aLostWorkNoteGoesWithItsProfilesData()
    {
        QFETCH(QString, command);
        FixedClock clock(noon);
        Sessions sessions;
        sessions.damageTheOpenStore();
        AppModel &stranded = sessions.launch();
        const QUuid broken = stranded.activeProfileID();
        QVERIFY(stranded.storeIsStandIn());
        QVERIFY(stranded.addProject(QStringLiteral("Site"), nullptr, std::nullopt, true));
        // The session ends: nobody is asked.
        sessions.quit();

        AppModel &model = sessions.launch();
        QVERIFY(model.pending().notice);
        if (command == QLatin1String("delete")) {
            const StoreProfile other = model.createProfile(QStringLiteral("Other"));
            QTRY_COMPARE(model.activeProfileID(), other.id);
            QVERIFY(awaitTask(model.deleteProfile(broken, true)));
        } else if (command == QLatin1String("reset")) {
            bool reset = false;
            model.scheduleStoreSwitch(
                true, [&, confirmed = std::make_shared<ClearConfirmation>(model, nullptr)]() -> QCoro::Task<> {
                    co_await model.resetActiveProfile(confirmed, false);
                    reset = true;
                });
            QTRY_VERIFY(reset);
            QVERIFY(!model.storeIsStandIn());
        } else {
            awaitTask(model.eraseAllData());
        }
        // The notice is still up when the session ends.
        sessions.quit();

        const auto notice = sessions.launch().pending().notice;
        QVERIFY2(!notice, qPrintable(notice ? notice->message : QString()));
    }

    // The application is killed or crashes (or the machine loses power) while the profile runs on its
    // stand-in and holds work the user added there: nobody could be asked and nothing ran at the end.
    // The next launch still tells what was lost, as after an end nobody asked about, naming the
    // profile as it is called now. Work the user removed again, or agreed to lose at a quit, is not
    // told.
    void workOnAStandInLostToACrashIsToldAtTheNextLaunch_data()
    {
        QTest::addColumn<bool>("withEntry");
        QTest::addColumn<QString>("then"); // what the user did before the crash
        QTest::addColumn<QString>("told"); // what the next launch names as lost; empty: nothing
        QTest::newRow("a project, then a crash") << false << "" << "1 project";
        QTest::newRow("a project and an entry, then a crash") << true << "" << "1 entry";
        QTest::newRow("a project, the profile renamed, then a crash") << false << "rename" << "“Workshop”";
        QTest::newRow("a project deleted again, then a crash") << false << "delete" << "";
        QTest::newRow("a project and an entry, a quit agreed to, a crash before it ended")
            << true << "quit" << "";
    }
    void workOnAStandInLostToACrashIsToldAtTheNextLaunch()
    {
        QFETCH(bool, withEntry);
        QFETCH(QString, then);
        QFETCH(QString, told);
        FixedClock clock(noon);
        Sessions sessions;
        sessions.damageTheOpenStore();
        AppModel &model = sessions.launch();
        QVERIFY(model.storeIsStandIn());
        const auto project = model.addProject(QStringLiteral("Site"), nullptr, std::nullopt, true);
        QVERIFY(project);
        if (withEntry)
            QVERIFY(model.addEntry(project.value(), nullptr, std::nullopt, noon, noon.addSecs(-3600), noon, false));
        QVERIFY(!model.standInWork().isEmpty());
        RecordingStandInLeave leave;
        if (then == QLatin1String("rename")) {
            model.renameProfile(model.activeProfileID(), QStringLiteral("Workshop"));
        } else if (then == QLatin1String("delete")) {
            QVERIFY(model.deleteProject(project.value()));
        } else if (then == QLatin1String("quit")) {
            leave.answer = true;
            sessions.askStandInQuestionsOf(leave);
            QVERIFY(awaitTask(model.confirmLeavingStandIn(StandInLeave::quit())));
        }
        sessions.crash();

        AppModel &next = sessions.launch();
        QVERIFY(next.storeIsStandIn());
        const auto notice = next.pending().notice;
        if (told.isEmpty()) {
            QVERIFY2(!notice, "work that was no longer on the stand-in is told as lost");
            return;
        }
        QVERIFY2(notice, "the work added on the stand-in is gone without a word after a crash");
        QVERIFY2(notice->message.contains(told), qPrintable(notice->message));
        // Nothing ended it but the crash itself.
        QVERIFY2(notice->message.contains(QStringLiteral("quit unexpectedly")), qPrintable(notice->message));
    }

    // An install was agreed to while the profile ran on its stand-in: the question named what the
    // stand-in held then (one entry and its project). The updater downloads for a while and the
    // application runs on; the user deletes that entry and adds another before the updater ends the
    // application. The new entry was never named in any question, so the next launch tells it.
    void anEntryAddedWhileAnUpdaterRunsIsToldWhenTheUpdaterEndsTheApplication()
    {
        FixedClock clock(noon);
        Sessions sessions;
        sessions.damageTheOpenStore();
        AppModel &model = sessions.launch();
        QVERIFY(model.storeIsStandIn());
        RecordingStandInLeave leave;
        leave.answer = true;
        sessions.askStandInQuestionsOf(leave);
        const auto project = model.addProject(QStringLiteral("Site"), nullptr, std::nullopt, true);
        QVERIFY(project);
        QVERIFY(model.addEntry(project.value(), nullptr, std::nullopt, noon, noon.addSecs(-7200), noon.addSecs(-3600),
                               false));
        bool replaced = false;
        QVERIFY(sessions.endedByAnAgreedInstall([&] {
            const auto named = sessions.app->context().fetch<StoredEntry>(FetchDescriptor());
            replaced = named.size() == 1 && model.deleteEntry(named.front())
                       && model.addEntry(project.value(), nullptr, std::nullopt, noon, noon.addSecs(-1800), noon, false);
        }));
        QVERIFY(replaced);

        const auto notice = sessions.launch().pending().notice;
        QVERIFY2(notice, "the entry added after the install's question is gone without a word");
        QVERIFY2(notice->message.contains(QStringLiteral("1 entry")), qPrintable(notice->message));
    }

    // An install was agreed to on the stand-in: the question named one entry of an hour. While the
    // updater downloads, the user keeps working on that entry (three more hours, a note) before the
    // updater ends the application. That work was never named in any question: the next launch
    // tells it, as it does for an entry added meanwhile.
    void anEntryChangedWhileAnUpdaterRunsIsToldWhenTheUpdaterEndsTheApplication_data()
    {
        QTest::addColumn<int>("endMinutes"); // the entry's new end, after noon
        QTest::addColumn<QString>("notes");
        QTest::newRow("three more hours") << 180 << QString();
        QTest::newRow("a note typed") << 0 << QStringLiteral("Rewired the east wing");
    }
    void anEntryChangedWhileAnUpdaterRunsIsToldWhenTheUpdaterEndsTheApplication()
    {
        QFETCH(int, endMinutes);
        QFETCH(QString, notes);
        FixedClock clock(noon.addSecs(4 * 3600));
        Sessions sessions;
        sessions.damageTheOpenStore();
        AppModel &model = sessions.launch();
        QVERIFY(model.storeIsStandIn());
        RecordingStandInLeave leave;
        leave.answer = true;
        sessions.askStandInQuestionsOf(leave);
        const auto project = model.addProject(QStringLiteral("Site"), nullptr, std::nullopt, true);
        QVERIFY(project);
        QVERIFY(model.addEntry(project.value(), nullptr, std::nullopt, noon, noon.addSecs(-3600), noon, false));
        QStringList changedNotes;
        QVERIFY(sessions.endedByAnAgreedInstall([&] {
            const auto named = sessions.app->context().fetch<StoredEntry>(FetchDescriptor());
            if (named.size() != 1
                || !model.updateEntry(named.front(), project.value(), nullptr,
                                      notes.isEmpty() ? std::nullopt : std::optional(notes), noon,
                                      noon.addSecs(-3600), noon.addSecs(endMinutes * 60), false))
                return;
            for (const auto &entry : sessions.app->context().fetch<StoredEntry>(FetchDescriptor()))
                changedNotes << entry->notes().value_or(QString());
        }));
        QCOMPARE(leave.asked.size(), 1);
        QCOMPARE(changedNotes, QStringList{notes});

        const auto notice = sessions.launch().pending().notice;
        QVERIFY2(notice, "the work done on an agreed entry after the install's question is gone without a word");
        QVERIFY2(notice->message.contains(QStringLiteral("1 entry")), qPrintable(notice->message));
    }

    // The system ends the application (a logout, a termination signal) while the profile runs on its
    // stand-in; before the process is gone, the quick entry panel still open saves one more entry.
    // The next launch tells the loss as what it was, an end by the system, and names the entry too:
    // also when nothing was at risk as the end began (the stand-in held nothing yet, or only what an
    // install's question had named), so that the end had cleared the note.
    void workSavedWhileTheSystemEndsTheApplicationIsToldAsASystemEnd_data()
    {
        QTest::addColumn<QString>("before"); // what the stand-in held as the end began
        QTest::addColumn<QString>("told");
        QTest::newRow("a project") << "project" << "1 entry and 1 project";
        QTest::newRow("nothing") << "" << "1 entry and 1 project";
        QTest::newRow("a project and an entry an install's question named")
            << "install" << "2 entries and 1 project";
    }
    void workSavedWhileTheSystemEndsTheApplicationIsToldAsASystemEnd()
    {
        QFETCH(QString, before);
        QFETCH(QString, told);
        FixedClock clock(noon);
        Sessions sessions;
        sessions.damageTheOpenStore();
        AppModel &model = sessions.launch();
        QVERIFY(model.storeIsStandIn());
        RecordingStandInLeave leave;
        leave.answer = true;
        sessions.askStandInQuestionsOf(leave);
        std::shared_ptr<StoredProject> project;
        const auto addProject = [&] {
            const auto added = model.addProject(QStringLiteral("Site"), nullptr, std::nullopt, true);
            if (added)
                project = added.value();
            return bool(added);
        };
        const auto addEntry = [&] {
            return project
                   && model.addEntry(project, nullptr, std::nullopt, noon, noon.addSecs(-3600), noon, false);
        };
        if (!before.isEmpty())
            QVERIFY(addProject());
        {
            RecordingShellWindows windows(sessions.app->services.log);
            AppLifecycle lifecycle(model, windows, {});
            QSignalSpy ready(&lifecycle, &AppLifecycle::readyToQuit);
            // The updater started: the install keeps the consent until the updater ends the application.
            QuitConsent install;
            if (before == QLatin1String("install")) {
                QVERIFY(addEntry());
                install = awaitTask(lifecycle.confirmQuit());
                QVERIFY(install);
                install.keep();
            }
            lifecycle.requestQuit();
            if (before.isEmpty())
                QVERIFY(addProject());
            QVERIFY(addEntry());
            QTRY_COMPARE(ready.size(), 1);
        }
        sessions.crash();

        const auto notice = sessions.launch().pending().notice;
        QVERIFY2(notice, "the work added on the stand-in is gone without a word");
        QVERIFY2(notice->message.contains(told), qPrintable(notice->message));
        QVERIFY2(notice->message.contains(QStringLiteral("was ended by the system")), qPrintable(notice->message));
    }

    // The store's write-ahead log is cut under the running application (a sync tool, another
    // program) after the user saved entries, and nothing is saved after it: the application knows at
    // the close that what it committed is gone. The next launch either holds every entry the user
    // saw saved or tells the user (the recovery alert or a notice), never opening with fewer in silence.
    void entriesLostToALogCutUnderTheRunningStoreAreTold_data()
    {
        QTest::addColumn<int>("keptFrames"); // frames of the log left after the cut
        // Whether the user saves once more after the cut (the store is then found damaged while
        // running, and the recovery alert shown is closed with OK).
        QTest::addColumn<bool>("savedAfterTheCut");
        QTest::newRow("cut to its header") << 0 << false;
        QTest::newRow("cut to one frame") << 1 << false;
        QTest::newRow("cut to three frames") << 3 << false;
        QTest::newRow("cut to one frame, a save after it, the alert closed") << 1 << true;
    }
    void entriesLostToALogCutUnderTheRunningStoreAreTold()
    {
        QFETCH(int, keptFrames);
        QFETCH(bool, savedAfterTheCut);
        FixedClock clock(noon);
        Sessions sessions;
        const QString store = sessions.home.storesFolder() + QLatin1Char('/')
                              + uuidUpper(sessions.launch().activeProfileID()) + QStringLiteral(".store");
        sessions.quit();
        AppModel &model = sessions.launch();
        const auto project = model.addProject(QStringLiteral("Site"), nullptr, std::nullopt, true);
        QVERIFY(project);
        constexpr int saved = 6;
        for (int i = 0; i < saved; ++i)
            QVERIFY(model.addEntry(project.value(), nullptr, std::nullopt, noon, noon.addSecs(-3600 * (i + 2)),
                                   noon.addSecs(-3600 * (i + 1)), false));
        QCOMPARE(sessions.app->context().fetchCount<StoredEntry>(), qint64(saved));
        QFile log(store + QStringLiteral("-wal"));
        const qint64 frame = 24 + 4096;
        QVERIFY2(log.size() > 32 + 4 * frame, qPrintable(QString::number(log.size())));
        QVERIFY(log.resize(32 + keptFrames * frame));
        if (savedAfterTheCut) {
            [[maybe_unused]] const auto afterTheCut =
                model.addEntry(project.value(), nullptr, std::nullopt, noon, noon.addSecs(-60), noon, false);
            QTRY_VERIFY(model.pending().storeRecovery);
            AppModel::PendingState closed = model.pending();
            closed.storeRecovery.reset();
            model.setPending(closed);
        }
        sessions.quit();

        AppModel &next = sessions.launch();
        const qint64 kept = sessions.app->context().fetchCount<StoredEntry>();
        const bool told = next.pending().storeRecovery.has_value() || next.pending().notice.has_value();
        QVERIFY2(kept == saved || told,
                 qPrintable(QStringLiteral("%1 of %2 entries saved before the cut opened without a word")
                                .arg(kept)
                                .arg(saved)));
    }

    // A timer left running, the user last seen at work, the application quit hours later (a session
    // end in the timer's profile, or after a switch away from it), a move between time zones, a
    // launch: the overnight question counts from no earlier than the user was last seen in that
    // profile, never from the quit, and Discard keeps every minute before.
    void theOvernightQuestionAfterAQuitStartsWhenTheUserWasLastSeen_data()
    {
        QTest::addColumn<QByteArray>("madeIn");
        QTest::addColumn<QByteArray>("launchedIn");
        QTest::addColumn<bool>("switchedAway");
        QTest::addColumn<QDateTime>("started");
        QTest::addColumn<QDateTime>("seen");
        QTest::addColumn<QDateTime>("quit");
        QTest::addColumn<QDateTime>("launched");
        QTest::addColumn<QDateTime>("awayFrom");
        const auto utc = [](int day, int hour, int minute = 0) {
            return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::UTC);
        };
        // Started 20:00 in New York, last seen 23:30 there (05:30 in Berlin), quit three hours later,
        // launched in Berlin at 09:00 the day after.
        QTest::newRow("quit in the profile, moved east")
            << QByteArray("America/New_York") << QByteArray("Europe/Berlin") << false << utc(4, 1) << utc(4, 4, 30)
            << utc(4, 7, 30) << utc(5, 8) << utc(4, 4, 30);
        QTest::newRow("switched away, quit, launched, switched back, moved east")
            << QByteArray("America/New_York") << QByteArray("Europe/Berlin") << true << utc(4, 1) << utc(4, 4, 30)
            << utc(4, 7, 30) << utc(5, 8) << utc(4, 4, 30);
        // Started 10:00 in Berlin, last seen 22:00 there, launched in New York at 09:00 the next day:
        // New York's midnight came after the user left.
        QTest::newRow("quit in the profile, moved west")
            << QByteArray("Europe/Berlin") << QByteArray("America/New_York") << false << utc(3, 9) << utc(3, 21)
            << utc(3, 23) << utc(4, 14) << utc(4, 5);
        QTest::newRow("switched away, quit, launched, switched back, moved west")
            << QByteArray("Europe/Berlin") << QByteArray("America/New_York") << true << utc(3, 9) << utc(3, 21)
            << utc(3, 23) << utc(4, 14) << utc(4, 5);
        QTest::newRow("quit in the profile, stayed") << QByteArray("Europe/Berlin") << QByteArray("Europe/Berlin")
                                                     << false << utc(3, 9) << utc(3, 21) << utc(3, 21, 5) << utc(4, 8)
                                                     << utc(3, 23);
        // Started 20:00, last seen 23:30, the session ended at 01:30 with the timer still filed under
        // the evening: the night counts from midnight.
        QTest::newRow("an idle evening, the session ended after midnight")
            << QByteArray("Europe/Berlin") << QByteArray("Europe/Berlin") << false << utc(3, 19) << utc(3, 22, 30)
            << utc(4, 0, 30) << utc(4, 8) << utc(3, 23);
        QTest::newRow("an idle evening, switched away after midnight")
            << QByteArray("Europe/Berlin") << QByteArray("Europe/Berlin") << true << utc(3, 19) << utc(3, 22, 30)
            << utc(4, 0, 30) << utc(4, 8) << utc(3, 23);
    }

    void theOvernightQuestionAfterAQuitStartsWhenTheUserWasLastSeen()
    {
        QFETCH(QByteArray, madeIn);
        QFETCH(QByteArray, launchedIn);
        QFETCH(bool, switchedAway);
        QFETCH(QDateTime, started);
        QFETCH(QDateTime, seen);
        QFETCH(QDateTime, quit);
        QFETCH(QDateTime, launched);
        QFETCH(QDateTime, awayFrom);
        std::optional<TimeZoneGuard> zone(std::in_place, madeIn.constData());
        FixedClock clock(started);
        Sessions sessions;
        AppModel &model = sessions.launchTiming(started);
        const QUuid timerProfile = model.activeProfileID();

        clock.set(seen);
        model.noteUserAtWork(seen);
        clock.set(quit);
        if (switchedAway) {
            model.createProfile(QStringLiteral("Own projects"));
            QCoreApplication::processEvents();
            QVERIFY(model.activeProfileID() != timerProfile);
        }
        sessions.quit();

        zone.reset();
        zone.emplace(launchedIn.constData());
        clock.set(launched);
        AppModel &next = sessions.launch();
        if (switchedAway) {
            QVERIFY(next.activeProfileID() != timerProfile);
            QVERIFY(!next.pending().idle);
            next.switchProfile(timerProfile);
            QCoreApplication::processEvents();
            QCOMPARE(next.activeProfileID(), timerProfile);
        }
        const auto question = next.pending().idle;
        QVERIFY(question);
        QCOMPARE(question->reason, IdleEvent::Reason::overnight);
        QCOMPARE(question->idleStart, awayFrom);
        QCOMPARE(question->idleEnd, launched);

        QVERIFY(next.discardIdleTime(*question));
        QCOMPARE(sessions.storedSeconds(), started.secsTo(awayFrom));
    }

    // A question about the running timer left unanswered is asked again whole, whatever ended it: a
    // quit, a switch away and back, a restore of the data it was asked about, or a crash; also when
    // the user raised the idle threshold past its time away before leaving it: it was asked. The answer
    // then drops all of the time away, never more. Berlin, March 2026: Friday the 6th, Monday the 9th.
    void anUnansweredQuestionIsAskedAgainWhole_data()
    {
        QTest::addColumn<bool>("overnight");
        QTest::addColumn<bool>("thresholdRaised");
        QTest::addColumn<QString>("ended");
        const std::pair<bool, bool> questions[]{{true, false}, {false, false}, {false, true}};
        for (const auto &[overnight, thresholdRaised] : questions) {
            for (const char *ended : {"quit", "switch", "restore", "crash"}) {
                const QString tag = QStringLiteral("%1, %2").arg(
                    overnight         ? QStringLiteral("the weekend asked about on Monday")
                    : thresholdRaised ? QStringLiteral("two idle hours, the threshold raised to five hours")
                                      : QStringLiteral("two idle hours"),
                    QLatin1String(ended));
                QTest::newRow(qPrintable(tag)) << overnight << thresholdRaised << QString::fromLatin1(ended);
            }
        }
    }

    void anUnansweredQuestionIsAskedAgainWhole()
    {
        QFETCH(bool, overnight);
        QFETCH(bool, thresholdRaised);
        QFETCH(QString, ended);
        TimeZoneGuard zone("Europe/Berlin");
        const auto at = [](int day, int hour, int minute = 0) {
            return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
        };
        const QDateTime started = overnight ? at(6, 9, 5) : at(9, 9);
        const QDateTime awayFrom = overnight ? at(7, 0) : at(9, 10);
        FixedClock clock(started);
        Sessions sessions;
        AppModel &model = sessions.launchTiming(started);
        const QUuid timerProfile = model.activeProfileID();
        if (overnight) {
            // Worked until the evening, quit; launched on Monday morning.
            clock.set(at(6, 17, 50));
            model.noteUserAtWork(at(6, 17, 50));
            clock.set(at(6, 18));
            sessions.quit();
            clock.set(at(9, 9));
            sessions.launch();
        } else {
            clock.set(at(9, 10));
            model.noteUserAtWork(at(9, 10));
            clock.set(at(9, 12));
            // As the idle monitor hands over two hours without input.
            model.presentIdleEvent(at(9, 10), at(9, 12), IdleEvent::Reason::idle);
        }
        const auto asked = sessions.model().pending().idle;
        QVERIFY(asked);
        QCOMPARE(asked->idleStart, awayFrom);
        const QUuid timerID = asked->entry->id();

        // The user works on, unanswered, then leaves the question behind.
        clock.advance(300);
        sessions.model().noteUserAtWork(AppClock::now());
        if (thresholdRaised)
            sessions.app->prefs.setIdleThreshold(IdleThreshold::fiveHours);
        if (ended == QLatin1String("quit")) {
            sessions.quit();
            clock.advance(1800);
            sessions.launch();
        } else if (ended == QLatin1String("crash")) {
            sessions.crash();
            clock.advance(1800);
            sessions.launch();
        } else if (ended == QLatin1String("switch")) {
            sessions.model().createProfile(QStringLiteral("Own projects"));
            QCoreApplication::processEvents();
            QVERIFY(sessions.model().activeProfileID() != timerProfile);
            clock.advance(1800);
            sessions.model().switchProfile(timerProfile);
            QCoreApplication::processEvents();
            QCOMPARE(sessions.model().activeProfileID(), timerProfile);
        } else {
            const QString file = QDir(sessions.home.path()).filePath(QStringLiteral("while-asked.json"));
            QVERIFY(sessions.backUp(file));
            clock.advance(1800);
            QVERIFY(sessions.restore(file));
        }

        const auto again = sessions.model().pending().idle;
        QVERIFY(again);
        QCOMPARE(again->entry->id(), timerID);
        QCOMPARE(again->idleStart, awayFrom);
        QCOMPARE(again->idleEnd, AppClock::now());
        QVERIFY(sessions.model().discardIdleTime(*again));
        QCOMPARE(sessions.storedSeconds(), started.secsTo(awayFrom));
    }

    // While the question waits, the user moves the timer's start past the time it asks about (the
    // editor's start, or a sync pull of the same change made on another device): the timer now holds
    // only work from after the user came back. Whatever the user answers, now or after a quit, the
    // timer keeps that start and the work since it. Berlin, March 2026: Friday the 6th, Monday the 9th.
    void aStartMovedPastTheTimeAwayKeepsItsWork_data()
    {
        QTest::addColumn<bool>("overnight");
        QTest::addColumn<QString>("movedBy");
        QTest::addColumn<bool>("quitBetween");
        QTest::addColumn<IdleQuestion::Answer>("answer");
        const auto discard = IdleQuestion::Answer::discard;
        QTest::newRow("the weekend asked on Monday, moved to 09:00 in the editor, Discard")
            << true << QStringLiteral("editor") << false << discard;
        QTest::newRow("the weekend asked on Monday, moved to 09:00 in the editor, quit, launched, Discard")
            << true << QStringLiteral("editor") << true << discard;
        QTest::newRow("the weekend asked on Monday, moved to 09:00 by a sync pull, Discard")
            << true << QStringLiteral("sync") << false << discard;
        QTest::newRow("two idle hours, moved to the return in the editor, Discard")
            << false << QStringLiteral("editor") << false << discard;
        QTest::newRow("two idle hours, moved to the return in the editor, Break")
            << false << QStringLiteral("editor") << false << IdleQuestion::Answer::asBreak;
    }

    void aStartMovedPastTheTimeAwayKeepsItsWork()
    {
        QFETCH(bool, overnight);
        QFETCH(QString, movedBy);
        QFETCH(bool, quitBetween);
        QFETCH(IdleQuestion::Answer, answer);
        TimeZoneGuard zone("Europe/Berlin");
        const auto at = [](int day, int hour, int minute = 0) {
            return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
        };
        const QDateTime started = overnight ? at(6, 9, 5) : at(9, 9);
        // Where the user came back: the launch on Monday, or the first input after two idle hours.
        const QDateTime back = overnight ? at(9, 9) : at(9, 12);
        FixedClock clock(started);
        Sessions sessions;
        const QUuid timerID =
            sessions.askedAboutTimeAway(clock, started, overnight, overnight ? at(6, 17, 50) : at(9, 10), back);
        QVERIFY(sessions.model().pending().idle);
        QVERIFY(sessions.model().pending().idle->idleStart < back);

        // Back at work, the user sets the timer's start to the moment they came back.
        clock.set(back.addSecs(600));
        sessions.model().noteUserAtWork(AppClock::now());
        const auto timer = sessions.model().caches().runningEntry();
        QVERIFY(timer && timer->id() == timerID);
        if (movedBy == QLatin1String("editor")) {
            QVERIFY(sessions.model().updateEntry(timer, timer->project(), nullptr, std::nullopt,
                                                 LocalCalendar::startOfDay(back), back, std::nullopt, false));
        } else {
            timer->setInterval(back, std::nullopt);
            timer->setSpentDate(dayKey(back));
            sessions.app->commit();
            sessions.model().reloadFromStore();
        }
        QVERIFY(timer->isRunning());
        QCOMPARE(timer->startedAt(), std::optional(back));
        const QDateTime lastSeenAtWork = AppClock::now();
        if (quitBetween) {
            sessions.quit();
            clock.advance(300);
            sessions.launch();
        }

        clock.set(back.addSecs(1800));
        if (const auto question = sessions.model().pending().idle)
            QVERIFY(IdleQuestion::answer(sessions.model(), *question, answer));

        std::shared_ptr<StoredEntry> kept;
        for (const auto &entry : sessions.app->context().fetch<StoredEntry>(FetchDescriptor())) {
            if (entry->id() == timerID)
                kept = entry;
        }
        QVERIFY2(kept, "the timer the user had just set to start when they came back is deleted");
        QCOMPARE(kept->startedAt(), std::optional(back));
        const QDateTime heldUntil = kept->endedAt().value_or(AppClock::now());
        QVERIFY2(heldUntil >= lastSeenAtWork,
                 qPrintable(QStringLiteral("the timer ends at %1, before the user was last seen at %2")
                                .arg(heldUntil.toLocalTime().toString(Qt::ISODate),
                                     lastSeenAtWork.toLocalTime().toString(Qt::ISODate))));
    }

    // As above with a real clock: the user came back (the launch, or the first input) at 09:00:17.734
    // and the question says "until 09:00"; the user types 09:00 as the timer's start. What is left of
    // the time away in the timer reads 0:00; whatever the user answers, the timer keeps the start they
    // typed and the work since it.
    void aStartTypedAtTheMinuteOfTheReturnKeepsItsWork_data()
    {
        QTest::addColumn<bool>("overnight");
        QTest::addColumn<IdleQuestion::Answer>("answer");
        QTest::newRow("the weekend asked on Monday, Discard") << true << IdleQuestion::Answer::discard;
        QTest::newRow("the weekend asked on Monday, Break") << true << IdleQuestion::Answer::asBreak;
        QTest::newRow("two idle hours, Discard") << false << IdleQuestion::Answer::discard;
        QTest::newRow("two idle hours, Break") << false << IdleQuestion::Answer::asBreak;
    }

    void aStartTypedAtTheMinuteOfTheReturnKeepsItsWork()
    {
        QFETCH(bool, overnight);
        QFETCH(IdleQuestion::Answer, answer);
        TimeZoneGuard zone("Europe/Berlin");
        const auto at = [](int day, int hour, int minute = 0) {
            return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
        };
        const QDateTime started = overnight ? at(6, 9, 5) : at(9, 9);
        const QDateTime typed = overnight ? at(9, 9) : at(9, 12);
        const QDateTime back = typed.addMSecs(17'734);
        FixedClock clock(started);
        Sessions sessions;
        const QUuid timerID =
            sessions.askedAboutTimeAway(clock, started, overnight, overnight ? at(6, 17, 50) : at(9, 10), back);
        QVERIFY(sessions.model().pending().idle);

        clock.set(typed.addSecs(600));
        sessions.model().noteUserAtWork(AppClock::now());
        const auto timer = sessions.model().caches().runningEntry();
        QVERIFY(timer && timer->id() == timerID);
        QVERIFY(sessions.model().updateEntry(timer, timer->project(), nullptr, std::nullopt,
                                             LocalCalendar::startOfDay(typed), typed, std::nullopt, false));
        const QDateTime lastSeenAtWork = AppClock::now();

        clock.set(typed.addSecs(1200));
        if (const auto question = sessions.model().pending().idle)
            QVERIFY(IdleQuestion::answer(sessions.model(), *question, answer));
        std::shared_ptr<StoredEntry> kept;
        for (const auto &entry : sessions.app->context().fetch<StoredEntry>(FetchDescriptor())) {
            if (entry->id() == timerID)
                kept = entry;
        }
        QVERIFY2(kept, "the timer the user had just set to start at the minute they came back is deleted");
        QCOMPARE(kept->startedAt(), std::optional(typed));
        QVERIFY2(kept->endedAt().value_or(AppClock::now()) >= lastSeenAtWork,
                 qPrintable(QStringLiteral("the timer ends at %1, before the user was last seen at %2")
                                .arg(kept->endedAt().value_or(AppClock::now()).toLocalTime().toString(Qt::ISODate),
                                     lastSeenAtWork.toLocalTime().toString(Qt::ISODate))));
    }

    // A backup made on Friday at 17:00 holds the timer running since 09:05; the user quits at 18:00
    // and is asked about the weekend on Monday at 09:00. They set the timer's start to 09:00 (the
    // weekend is not work) and work on with it until 09:50; then (stopping it first, or not) they
    // restore Friday's backup at 10:00, and the timer runs again from Friday. The user was seen with
    // it only on Friday and since Monday 09:00: the weekend is away, and Discard keeps Friday. Another
    // timer started before the restore, and a quit with it running, change none of that.
    void aRestoredTimerDoesNotKeepAWeekendItsStartWasMovedPast_data()
    {
        // Whether the application ran on over the weekend, so the idle monitor asked on Monday about the
        // time away from the user's last input on Friday at 17:50, not from the midnight after the start.
        QTest::addColumn<bool>("leftRunning");
        QTest::addColumn<bool>("stoppedFirst");
        // What the user does between the stop and the restore: nothing, starts another timer, or starts
        // one and quits and launches with it running.
        QTest::addColumn<QString>("thenOther");
        QTest::newRow("the timer stopped at 09:50, the backup restored at 10:00") << false << true << QString();
        QTest::newRow("the timer running, the backup restored at 10:00") << false << false << QString();
        QTest::newRow("the timer stopped at 09:50, another started, the backup restored at 10:00")
            << false << true << QStringLiteral("start");
        QTest::newRow("the timer stopped at 09:50, another started, quit, launched, the backup restored at 10:00")
            << false << true << QStringLiteral("start, quit");
        QTest::newRow("left running, the timer stopped at 09:50, the backup restored at 10:00")
            << true << true << QString();
        QTest::newRow("left running, the timer stopped at 09:50, another started, the backup restored at 10:00")
            << true << true << QStringLiteral("start");
        QTest::newRow(
            "left running, the timer stopped at 09:50, another started, quit, launched, the backup "
            "restored at 10:00")
            << true << true << QStringLiteral("start, quit");
    }

    void aRestoredTimerDoesNotKeepAWeekendItsStartWasMovedPast()
    {
        QFETCH(bool, leftRunning);
        QFETCH(bool, stoppedFirst);
        QFETCH(QString, thenOther);
        TimeZoneGuard zone("Europe/Berlin");
        const auto at = [](int day, int hour, int minute = 0) {
            return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
        };
        const QDateTime started = at(6, 9, 5);
        FixedClock clock(started);
        Sessions sessions;
        AppModel &model = sessions.launchTiming(started);
        const QUuid timerID = model.caches().runningEntry()->id();
        model.caches().runningEntry()->setProject(sessions.app->project(QStringLiteral("Acme")));
        sessions.app->commit();
        clock.set(at(6, 17));
        model.noteUserAtWork(AppClock::now());
        const QString file = QDir(sessions.home.path()).filePath(QStringLiteral("friday.json"));
        QVERIFY(sessions.backUp(file));
        clock.set(at(6, 17, 50));
        model.noteUserAtWork(AppClock::now());
        AppModel *current = &model;
        if (leftRunning) {
            clock.set(at(9, 9));
            model.presentIdleEvent(at(6, 17, 50), at(9, 9), IdleEvent::Reason::idle);
        } else {
            clock.set(at(6, 18));
            sessions.quit();
            clock.set(at(9, 9));
            current = &sessions.launch();
        }
        AppModel &next = *current;
        QVERIFY(next.pending().idle);
        clock.set(at(9, 9, 10));
        next.noteUserAtWork(AppClock::now());
        const auto timer = next.caches().runningEntry();
        QVERIFY(timer && timer->id() == timerID);
        QVERIFY(next.updateEntry(timer, timer->project(), nullptr, std::nullopt, LocalCalendar::startOfDay(at(9, 9)),
                                 at(9, 9), std::nullopt, false));
        QVERIFY(!next.pending().idle);
        for (const QDateTime &input : {at(9, 9, 20), at(9, 9, 50)}) {
            clock.set(input);
            next.noteUserAtWork(input);
        }
        if (stoppedFirst)
            QVERIFY(next.stopEntry(next.caches().runningEntry()));
        AppModel *restoring = &next;
        if (!thenOther.isEmpty()) {
            const auto project = sessions.app->project(QStringLiteral("Own projects"));
            sessions.app->commit();
            clock.set(at(9, 9, 52));
            QVERIFY(next.startTimer(project, nullptr, std::nullopt));
            clock.set(at(9, 9, 55));
            next.noteUserAtWork(AppClock::now());
            if (thenOther.contains(QLatin1String("quit"))) {
                sessions.quit();
                clock.set(at(9, 9, 58));
                restoring = &sessions.launch();
                QVERIFY(!restoring->pending().idle);
            }
        }

        clock.set(at(9, 10));
        QVERIFY(sessions.restore(file));
        const auto running = restoring->caches().runningEntry();
        QVERIFY(running && running->id() == timerID);
        QCOMPARE(running->startedAt(), std::optional(started));
        if (const auto question = restoring->pending().idle)
            QVERIFY(restoring->discardIdleTime(*question));
        else
            QVERIFY(restoring->stopEntry(running));
        const QDateTime awayFrom = leftRunning ? at(6, 17, 50) : at(7, 0);
        QVERIFY2(sessions.storedSeconds() == started.secsTo(awayFrom),
                 qPrintable(QStringLiteral("%1 h stored, the user was asked about the time away from %2")
                                .arg(double(sessions.storedSeconds()) / 3600)
                                .arg(awayFrom.toLocalTime().toString(Qt::ISODate))));
    }

    // While the question waits, the user (or a sync pull of another device's edits) moves the timer's
    // start into the time away or past it, then earlier again: back where it was, or to another moment
    // of the time away. The timer again holds time the user was away, from where the question on
    // screen said it began: the answer covers all of it. Berlin, March 2026: Friday the 6th, Monday
    // the 9th; the editor moves a running timer only within today or the day it is filed under.
    void aStartMovedIntoTheTimeAwayThenEarlierIsAskedAboutWhole_data()
    {
        const auto at = [](int day, int hour, int minute = 0) {
            return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
        };
        const TimeZoneGuard zone("Europe/Berlin");
        QTest::addColumn<bool>("overnight");
        QTest::addColumn<QString>("movedBy");
        QTest::addColumn<QDateTime>("slip");
        QTest::addColumn<QDateTime>("corrected");
        QTest::addColumn<bool>("quitBetween");
        QTest::addColumn<IdleQuestion::Answer>("answer");
        const auto discard = IdleQuestion::Answer::discard;
        QTest::newRow("the weekend asked on Monday 09:00, start to 08:00 then 00:30 in the editor, Discard")
            << true << QStringLiteral("editor") << at(9, 8) << at(9, 0, 30) << false << discard;
        QTest::newRow("the weekend asked on Monday 09:00, start to 08:00, quit, launched, 00:30, Discard")
            << true << QStringLiteral("editor") << at(9, 8) << at(9, 0, 30) << true << discard;
        QTest::newRow("the weekend asked on Monday 09:00, start to Sunday 10:00 and back by two sync pulls, Discard")
            << true << QStringLiteral("sync") << at(8, 10) << at(6, 9, 5) << false << discard;
        QTest::newRow("the weekend asked on Monday 09:00, start to 09:05 (past it) then 00:30 in the editor, Discard")
            << true << QStringLiteral("editor") << at(9, 9, 5) << at(9, 0, 30) << false << discard;
        QTest::newRow("the weekend asked on Monday 09:00, start to 09:05 (past it), quit, launched, 00:30, Discard")
            << true << QStringLiteral("editor") << at(9, 9, 5) << at(9, 0, 30) << true << discard;
        QTest::newRow("away 10:00-12:00, start to 11:00 and back to 09:00 in the editor, Discard")
            << false << QStringLiteral("editor") << at(9, 11) << at(9, 9) << false << discard;
        QTest::newRow("away 10:00-12:00, start to 11:00 and back to 09:00 in the editor, Break")
            << false << QStringLiteral("editor") << at(9, 11) << at(9, 9) << false << IdleQuestion::Answer::asBreak;
    }

    void aStartMovedIntoTheTimeAwayThenEarlierIsAskedAboutWhole()
    {
        QFETCH(bool, overnight);
        QFETCH(QString, movedBy);
        QFETCH(QDateTime, slip);
        QFETCH(QDateTime, corrected);
        QFETCH(bool, quitBetween);
        QFETCH(IdleQuestion::Answer, answer);
        TimeZoneGuard zone("Europe/Berlin");
        const auto at = [](int day, int hour, int minute = 0) {
            return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
        };
        const QDateTime started = overnight ? at(6, 9, 5) : at(9, 9);
        const QDateTime back = overnight ? at(9, 9) : at(9, 12);
        FixedClock clock(started);
        Sessions sessions;
        const QUuid timerID =
            sessions.askedAboutTimeAway(clock, started, overnight, overnight ? at(6, 17, 50) : at(9, 10), back);
        QVERIFY(sessions.model().pending().idle);
        // Where the time away began, as the question on screen says.
        const QDateTime awayFrom = sessions.model().pending().idle->idleStart;
        QVERIFY(awayFrom < slip && corrected < slip);

        const auto moveStart = [&](const QDateTime &to) {
            sessions.model().noteUserAtWork(AppClock::now());
            const auto timer = sessions.model().caches().runningEntry();
            QVERIFY(timer && timer->id() == timerID);
            if (movedBy == QLatin1String("editor")) {
                QVERIFY(sessions.model().updateEntry(timer, timer->project(), nullptr, std::nullopt,
                                                     LocalCalendar::startOfDay(to), to, std::nullopt, false));
            } else {
                timer->setInterval(to, std::nullopt);
                timer->setSpentDate(dayKey(to));
                sessions.app->commit();
                sessions.model().reloadFromStore();
            }
            QCOMPARE(sessions.model().caches().runningEntry()->startedAt(), std::optional(to));
        };
        clock.set(back.addSecs(300));
        moveStart(slip);
        QVERIFY(!QTest::currentTestFailed());
        if (quitBetween) {
            sessions.quit();
            clock.advance(300);
            sessions.launch();
        }
        clock.set(back.addSecs(600));
        moveStart(corrected);
        QVERIFY(!QTest::currentTestFailed());

        clock.set(back.addSecs(900));
        const auto question = sessions.model().pending().idle;
        QVERIFY2(question, "the time away is no longer asked about: all of it stays as work");
        QVERIFY(IdleQuestion::answer(sessions.model(), *question, answer));
        QVERIFY(!sessions.model().caches().runningEntry());
        // Every entry left is the timer's, stopped where the time away began; one that began within
        // it keeps nothing.
        const qint64 sound = std::max<qint64>(0, corrected.secsTo(awayFrom));
        QCOMPARE(double(sessions.storedSeconds()) / 3600, double(sound) / 3600);
    }

    // A backup made on Tuesday at 17:00 holds the timer running since 09:00; the user stopped it at
    // 18:00. On Wednesday at 10:00 they restore that backup, and the timer runs again from Tuesday:
    // nobody saw it run overnight, so the night is asked about and Discard keeps none of it, whatever
    // else the user did in the profile this morning: seen at work with another timer, or with none,
    // is not seen with this one.
    void aTimerARestoreBringsBackRunningDoesNotKeepTheNight_data()
    {
        QTest::addColumn<bool>("otherTimer");
        QTest::addColumn<bool>("otherStopped");
        QTest::newRow("nothing tracked since") << false << false;
        QTest::newRow("another timer ran this morning until the restore") << true << false;
        QTest::newRow("another timer ran until 09:55, the user seen at 09:58") << true << true;
    }

    void aTimerARestoreBringsBackRunningDoesNotKeepTheNight()
    {
        QFETCH(bool, otherTimer);
        QFETCH(bool, otherStopped);
        TimeZoneGuard zone("Europe/Berlin");
        const auto at = [](int day, int hour, int minute = 0) {
            return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
        };
        FixedClock clock(at(10, 9));
        Sessions sessions;
        AppModel &model = sessions.launchTiming(at(10, 9));
        const QUuid timerID = model.caches().runningEntry()->id();
        clock.set(at(10, 17));
        model.noteUserAtWork(AppClock::now());
        const QString file = QDir(sessions.home.path()).filePath(QStringLiteral("tuesday.json"));
        QVERIFY(sessions.backUp(file));
        clock.set(at(10, 18));
        model.noteUserAtWork(AppClock::now());
        QVERIFY(model.stopEntry(model.caches().runningEntry()));
        clock.set(at(10, 18, 5));
        sessions.quit();

        clock.set(at(11, 9));
        AppModel &next = sessions.launch();
        QVERIFY(!next.pending().idle);
        if (otherTimer) {
            const auto project = sessions.app->project(QStringLiteral("Own projects"));
            sessions.app->commit();
            QVERIFY(next.startTimer(project, nullptr, std::nullopt));
            clock.set(at(11, 9, 55));
            next.noteUserAtWork(AppClock::now());
            if (otherStopped) {
                QVERIFY(next.stopEntry(next.caches().runningEntry()));
                clock.set(at(11, 9, 58));
                next.noteUserAtWork(AppClock::now());
            }
        }
        clock.set(at(11, 10));
        QVERIFY(sessions.restore(file));
        const auto running = next.caches().runningEntry();
        QVERIFY(running && running->id() == timerID);
        QCOMPARE(running->startedAt(), std::optional(at(10, 9)));

        const auto question = next.pending().idle;
        QVERIFY2(question, "no question: the night the restored timer ran unseen counts as work");
        QVERIFY(next.discardIdleTime(*question));
        // Every entry now is the restored timer's.
        const qint64 kept = sessions.storedSeconds();
        // Seen with it last on Tuesday: it keeps that day, up to the midnight after it.
        QVERIFY2(kept == at(10, 9).secsTo(at(11, 0)),
                 qPrintable(QStringLiteral("the restored timer keeps %1 h after Discard").arg(double(kept) / 3600)));
    }

    // A backup made on Tuesday at 17:00 holds the timer running since 09:00; the user left it running
    // overnight, kept the night when asked on Wednesday at 09:00 and worked with it until 09:40, then
    // stopped it (and perhaps started others, one a minute, as a user moving quickly between tasks
    // does). At 10:00 they restore the backup: the timer runs again from Tuesday. The user was last
    // seen at work with it at 09:40, so only the time after that is away: Discard keeps Tuesday 09:00
    // to Wednesday 09:40, the night they kept included, however many timers came after it.
    void aRestoredTimerSeenThisMorningKeepsUntilLastSeenWithIt_data()
    {
        QTest::addColumn<int>("timersAfter");
        QTest::newRow("stopped at 09:40, nothing else running") << 0;
        QTest::newRow("stopped at 09:40, another timer until the restore") << 1;
        QTest::newRow("stopped at 09:40, eight timers started since") << 8;
        QTest::newRow("stopped at 09:40, nine timers started since") << 9;
        QTest::newRow("stopped at 09:40, fourteen timers started since") << 14;
    }

    void aRestoredTimerSeenThisMorningKeepsUntilLastSeenWithIt()
    {
        QFETCH(int, timersAfter);
        TimeZoneGuard zone("Europe/Berlin");
        const auto at = [](int day, int hour, int minute = 0) {
            return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
        };
        FixedClock clock(at(10, 9));
        Sessions sessions;
        AppModel &model = sessions.launchTiming(at(10, 9));
        const QUuid timerID = model.caches().runningEntry()->id();
        clock.set(at(10, 17));
        model.noteUserAtWork(AppClock::now());
        const QString file = QDir(sessions.home.path()).filePath(QStringLiteral("tuesday.json"));
        QVERIFY(sessions.backUp(file));
        clock.set(at(10, 18));
        model.noteUserAtWork(AppClock::now());
        clock.set(at(10, 18, 5));
        sessions.quit();

        clock.set(at(11, 9));
        AppModel &next = sessions.launch();
        const auto night = next.pending().idle;
        QVERIFY(night);
        QVERIFY(next.keepIdleTime(*night));
        clock.set(at(11, 9, 30));
        next.noteUserAtWork(AppClock::now());
        clock.set(at(11, 9, 40));
        next.noteUserAtWork(AppClock::now());
        QVERIFY(next.stopEntry(next.caches().runningEntry()));
        const auto project = sessions.app->project(QStringLiteral("Own projects"));
        sessions.app->commit();
        for (int started = 0; started < timersAfter; ++started) {
            clock.set(at(11, 9, 40 + started));
            next.noteUserAtWork(AppClock::now());
            QVERIFY(next.startTimer(project, nullptr, std::nullopt));
        }
        clock.set(at(11, 9, 55));
        next.noteUserAtWork(AppClock::now());

        clock.set(at(11, 10));
        QVERIFY(sessions.restore(file));
        const auto running = next.caches().runningEntry();
        QVERIFY(running && running->id() == timerID);
        if (const auto question = next.pending().idle) {
            QCOMPARE(question->idleStart.toLocalTime(), at(11, 9, 40).toLocalTime());
            QVERIFY(next.discardIdleTime(*question));
        } else {
            QVERIFY(next.stopEntry(running));
        }
        const qint64 kept = sessions.storedSeconds();
        QVERIFY2(kept >= at(10, 9).secsTo(at(11, 9, 40)),
                 qPrintable(QStringLiteral("the restored timer keeps %1 h, the night kept and the morning seen "
                                           "with it make 24.67 h")
                                .arg(double(kept) / 3600)));
    }

    // Another device started a timer on Tuesday at 17:00 and left it running. This device, open on
    // Wednesday morning (with a timer of its own running since 08:00, or none), pulls it at 09:00: the
    // pulled timer stops the local one at 08:55 and runs. Nobody saw it run through the night; the user
    // works on here and quits. Asked about, at the pull or at the next launch, as a restored timer is,
    // Discard keeps Tuesday 17:00 to midnight of it.
    void aTimerASyncPullBringsRunningDoesNotKeepTheNight_data()
    {
        QTest::addColumn<bool>("localTimer");
        QTest::newRow("nothing running here before the pull") << false;
        QTest::newRow("the pull replaces the timer running here") << true;
    }

    void aTimerASyncPullBringsRunningDoesNotKeepTheNight()
    {
        QFETCH(bool, localTimer);
        TimeZoneGuard zone("Europe/Berlin");
        const auto at = [](int day, int hour, int minute = 0) {
            return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
        };
        FixedClock clock(at(11, 8));
        Sessions sessions;
        AppModel &model = localTimer ? sessions.launchTiming(at(11, 8)) : sessions.launch();
        clock.set(at(11, 8, 50));
        model.noteUserAtWork(AppClock::now());

        // The pull, as a provider applies it: straight into the store, then the model reloads.
        clock.set(at(11, 9));
        if (const auto local = model.caches().runningEntry())
            local->setInterval(*local->startedAt(), at(11, 8, 55));
        const auto pulled = sessions.app->running(at(10, 17));
        sessions.app->commit();
        model.reloadFromStore();
        QCOMPARE(model.caches().runningEntry()->id(), pulled->id());

        clock.set(at(11, 9, 5));
        model.noteUserAtWork(AppClock::now());
        clock.set(at(11, 9, 10));
        if (!model.pending().idle) {
            sessions.quit();
            clock.set(at(11, 9, 30));
            sessions.launch();
        }
        const auto question = sessions.model().pending().idle;
        QVERIFY2(question, "the night the pulled timer ran unseen is never asked about: it counts as work");
        QCOMPARE(question->entry->id(), pulled->id());
        QCOMPARE(question->idleStart.toLocalTime(), at(11, 0).toLocalTime());
        QVERIFY(sessions.model().discardIdleTime(*question));
        const qint64 local = localTimer ? at(11, 8).secsTo(at(11, 8, 55)) : 0;
        QCOMPARE(double(sessions.storedSeconds()) / 3600, double(local + at(10, 17).secsTo(at(11, 0))) / 3600);
    }

    // A timer runs since Tuesday 17:00; on Wednesday at 09:00 the user keeps the night when asked and
    // works on with it, last input at 10:29:30. At 10:30 the application is quit for an update and
    // launched again 90 seconds later, or the user looks into another profile and comes back, or the
    // sync is disconnected and connected again and its pull brings the same timer back. Nobody was away overnight: a question about 90 seconds offering
    // only answers that stop the timer at 10:29:30 is false. The user works on until 12:00 and stops
    // it: the night they kept and the morning stay.
    void aTimerKeptThisMorningIsNotAskedAboutARestart_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("quit for an update at 10:30, launched at 10:31:30") << QStringLiteral("quit");
        QTest::newRow("switched to another profile at 10:30, back at 10:31:30") << QStringLiteral("switch");
        QTest::newRow("sync disconnected at 10:30, the pull brings it back at 10:31:30") << QStringLiteral("sync");
    }

    void aTimerKeptThisMorningIsNotAskedAboutARestart()
    {
        QFETCH(QString, how);
        TimeZoneGuard zone("Europe/Berlin");
        const auto at = [](int day, int hour, int minute = 0, int second = 0) {
            return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second), Qt::LocalTime).toUTC();
        };
        const QDateTime started = at(10, 17);
        FixedClock clock(started);
        Sessions sessions;
        const QUuid timerID = sessions.keptTheNightAndWorkedTheMorning(clock, at);
        QVERIFY(!timerID.isNull());
        if (how == QLatin1String("sync")) {
            QVERIFY(sessions.model().resetLocalData());
            clock.set(at(11, 10, 31, 30));
            sessions.app->context().insert(StoredEntry::initRunning(timerID, dayKey(started), started));
            sessions.app->commit();
            sessions.model().reloadFromStore();
        } else {
            sessions.leaveAndComeBack(clock, at(11, 10, 31, 30), how == QLatin1String("switch"));
            QVERIFY(!QTest::currentTestFailed());
        }
        const auto running = sessions.model().caches().runningEntry();
        QVERIFY(running && running->id() == timerID);

        if (const auto question = sessions.model().pending().idle) {
            const auto choices = IdleQuestion(*question, true).choices();
            const bool keepOffered = std::any_of(choices.cbegin(), choices.cend(), [](const auto &choice) {
                return choice.answer == IdleQuestion::Answer::keep;
            });
            QVERIFY2(keepOffered,
                     qPrintable(QStringLiteral("asked about time away from %1 to %2 with no answer that keeps the "
                                               "timer running")
                                    .arg(question->idleStart.toLocalTime().toString(Qt::ISODate),
                                         question->idleEnd.toLocalTime().toString(Qt::ISODate))));
            QVERIFY(sessions.model().keepIdleTime(*question));
        }
        clock.set(at(11, 12));
        sessions.model().noteUserAtWork(AppClock::now());
        QVERIFY(sessions.model().stopEntry(sessions.model().caches().runningEntry()));
        QCOMPARE(double(sessions.storedSeconds()) / 3600, double(started.secsTo(at(11, 12))) / 3600);
    }

    // A timer runs since 09:00 (a backup at 09:30); the user is away from 10:00 and asked on their
    // return at 12:00. They type 12:00 as its start instead of answering, work on until 12:30 and stop
    // it, perhaps starting another. At 12:40 they restore the 09:30 backup: the timer runs from 09:00
    // again and holds the two hours they were shown as away, which nobody answered: asked again.
    void aRestoredTimerAsksAgainAboutTimeAwayItsStartWasMovedPast_data()
    {
        QTest::addColumn<bool>("anotherStarted");
        QTest::newRow("stopped at 12:30, restored at 12:40") << false;
        QTest::newRow("stopped at 12:30, another started at 12:31, restored at 12:40") << true;
    }

    void aRestoredTimerAsksAgainAboutTimeAwayItsStartWasMovedPast()
    {
        QFETCH(bool, anotherStarted);
        TimeZoneGuard zone("Europe/Berlin");
        const auto at = [](int hour, int minute = 0) {
            return QDateTime(QDate(2026, 3, 9), QTime(hour, minute), Qt::LocalTime).toUTC();
        };
        FixedClock clock(at(9));
        Sessions sessions;
        AppModel &model = sessions.launchTiming(at(9));
        const QUuid timerID = model.caches().runningEntry()->id();
        model.caches().runningEntry()->setProject(sessions.app->project(QStringLiteral("Acme")));
        sessions.app->commit();
        clock.set(at(9, 30));
        model.noteUserAtWork(AppClock::now());
        const QString file = QDir(sessions.home.path()).filePath(QStringLiteral("morning.json"));
        QVERIFY(sessions.backUp(file));
        clock.set(at(10));
        model.noteUserAtWork(AppClock::now());
        clock.set(at(12).addMSecs(17'734));
        model.presentIdleEvent(at(10), AppClock::now(), IdleEvent::Reason::idle);
        QVERIFY(model.pending().idle);

        clock.set(at(12, 1));
        model.noteUserAtWork(AppClock::now());
        const auto timer = model.caches().runningEntry();
        QVERIFY(model.updateEntry(timer, timer->project(), nullptr, std::nullopt, LocalCalendar::startOfDay(at(12)),
                                  at(12), std::nullopt, false));
        QVERIFY(!model.pending().idle);
        clock.set(at(12, 30));
        model.noteUserAtWork(AppClock::now());
        QVERIFY(model.stopEntry(model.caches().runningEntry()));
        if (anotherStarted) {
            const auto own = sessions.app->project(QStringLiteral("Own projects"));
            sessions.app->commit();
            clock.set(at(12, 31));
            model.noteUserAtWork(AppClock::now());
            QVERIFY(model.startTimer(own, nullptr, std::nullopt));
        }

        clock.set(at(12, 40));
        QVERIFY(sessions.restore(file));
        const auto running = model.caches().runningEntry();
        QVERIFY(running && running->id() == timerID);
        QCOMPARE(running->startedAt(), std::optional(at(9)));
        const auto question = model.pending().idle;
        QVERIFY2(question && question->idleStart == at(10),
                 qPrintable(QStringLiteral("%1: the timer keeps 10:00 to 12:00, shown as time away and never "
                                           "answered, as work")
                                .arg(question ? QStringLiteral("asked from %1").arg(question->idleStart.toLocalTime()
                                                                                        .toString(Qt::ISODate))
                                              : QStringLiteral("not asked"))));
    }

    // A timer runs since Monday 21:00 and the clock carried it over midnight into Tuesday; the
    // application was killed in the night. Launched on Tuesday at 07:00, the user keeps the night and
    // works on with it (a backup at 09:30) until 10:00, stops it and starts another. At 10:05 they
    // restore the backup: the carried-over timer runs again. The user was seen with it until 10:00:
    // a question from before then offers to stop it where they were working, with no Keep.
    void aRestoredCarriedOverTimerKeepsTheMorningSeenWithIt()
    {
        TimeZoneGuard zone("Europe/Berlin");
        const auto at = [](int day, int hour, int minute = 0) {
            return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
        };
        FixedClock clock(at(10, 0, 1));
        Sessions sessions;
        sessions.launch();
        const auto acme = sessions.app->project(QStringLiteral("Acme"));
        const auto monday = sessions.app->entry(at(9, 21), 3 * 3600, acme);
        monday->setCreatedAt(at(9, 21));
        // Carried on by the clock: named after Monday's part.
        const auto timer =
            StoredEntry::initRunning(idsCarriedOn(*monday, at(10, 1)).front(), dayKey(at(10, 0)), at(10, 0));
        sessions.app->context().insert(timer);
        timer->setProject(acme);
        timer->setCreatedAt(at(10, 0, 1));
        sessions.app->commit();
        const QUuid timerID = timer->id();
        sessions.crash();

        clock.set(at(10, 7));
        AppModel &model = sessions.launch();
        const auto night = model.pending().idle;
        QVERIFY(night);
        QVERIFY(model.keepIdleTime(*night));
        const QString file = QDir(sessions.home.path()).filePath(QStringLiteral("morning.json"));
        for (const QDateTime &input : {at(10, 8), at(10, 9), at(10, 9, 30), at(10, 10)}) {
            clock.set(input);
            model.noteUserAtWork(input);
            if (input == at(10, 9, 30))
                QVERIFY(sessions.backUp(file));
        }
        QVERIFY(model.stopEntry(model.caches().runningEntry()));
        const auto own = sessions.app->project(QStringLiteral("Own projects"));
        sessions.app->commit();
        clock.set(at(10, 10, 1));
        model.noteUserAtWork(AppClock::now());
        QVERIFY(model.startTimer(own, nullptr, std::nullopt));

        clock.set(at(10, 10, 5));
        QVERIFY(sessions.restore(file));
        const auto running = model.caches().runningEntry();
        QVERIFY(running && running->id() == timerID);
        if (const auto question = model.pending().idle) {
            QVERIFY2(question->idleStart >= at(10, 10),
                     qPrintable(QStringLiteral("asked about time away from %1, the user was seen with the timer "
                                               "until 10:00")
                                    .arg(question->idleStart.toLocalTime().toString(Qt::ISODate))));
        }
    }

    // A timer started on Tuesday at 23:00; the user works with it, last input at 23:58, and the
    // application is restarted for an update at 23:59 (or the user looks into another profile and
    // comes back), back at 00:01. They were away three minutes, no night: a question that offers only
    // to stop the timer at 23:58 is false.
    void aRestartAcrossMidnightStillOffersToKeepTheTimer_data()
    {
        QTest::addColumn<bool>("switched");
        QTest::newRow("quit at 23:59, launched at 00:01") << false;
        QTest::newRow("switched away at 23:59, back at 00:01") << true;
    }

    void aRestartAcrossMidnightStillOffersToKeepTheTimer()
    {
        QFETCH(bool, switched);
        TimeZoneGuard zone("Europe/Berlin");
        const auto at = [](int day, int hour, int minute = 0) {
            return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
        };
        const QDateTime started = at(10, 23);
        FixedClock clock(started);
        Sessions sessions;
        AppModel &model = sessions.launchTiming(started);
        const QUuid timerID = model.caches().runningEntry()->id();
        for (const QDateTime &input : {at(10, 23, 30), at(10, 23, 58)}) {
            clock.set(input);
            model.noteUserAtWork(input);
        }
        clock.set(at(10, 23, 59));
        sessions.leaveAndComeBack(clock, at(11, 0, 1), switched);
        QVERIFY(!QTest::currentTestFailed());
        const auto running = sessions.model().caches().runningEntry();
        QVERIFY(running && running->id() == timerID);
        if (const auto question = sessions.model().pending().idle) {
            const auto choices = IdleQuestion(*question, true).choices();
            const bool keepOffered = std::any_of(choices.cbegin(), choices.cend(), [](const auto &choice) {
                return choice.answer == IdleQuestion::Answer::keep;
            });
            QVERIFY2(keepOffered,
                     qPrintable(QStringLiteral("asked about time away from %1 to %2 with no answer that keeps the "
                                               "timer running")
                                    .arg(question->idleStart.toLocalTime().toString(Qt::ISODate),
                                         question->idleEnd.toLocalTime().toString(Qt::ISODate))));
        }
    }

    // As above, but the clock is put back two minutes (a time sync, a wrong zone corrected) while the
    // application is away: it comes back at 10:28 by the new clock, the user's last input read 10:29:30
    // by the old one. The user kept the night and worked all morning: a question from midnight offers
    // to discard ten hours they were seen working and had already kept.
    void aTimerKeptThisMorningIsNotAskedAboutARestartUnderAClockSetBack_data()
    {
        QTest::addColumn<bool>("switched");
        QTest::newRow("quit at 10:30, launched at 10:28 by a clock set back") << false;
        QTest::newRow("switched away at 10:30, back at 10:28 by a clock set back") << true;
    }

    void aTimerKeptThisMorningIsNotAskedAboutARestartUnderAClockSetBack()
    {
        QFETCH(bool, switched);
        TimeZoneGuard zone("Europe/Berlin");
        const auto at = [](int day, int hour, int minute = 0, int second = 0) {
            return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second), Qt::LocalTime).toUTC();
        };
        const QDateTime started = at(10, 17);
        FixedClock clock(started);
        Sessions sessions;
        const QUuid timerID = sessions.keptTheNightAndWorkedTheMorning(clock, at);
        QVERIFY(!timerID.isNull());
        sessions.leaveAndComeBack(clock, at(11, 10, 28), switched);
        QVERIFY(!QTest::currentTestFailed());
        const auto running = sessions.model().caches().runningEntry();
        QVERIFY(running && running->id() == timerID);
        const auto question = sessions.model().pending().idle;
        QVERIFY2(!question, question ? qPrintable(QStringLiteral("asked about time away from %1 to %2")
                                                      .arg(question->idleStart.toLocalTime().toString(Qt::ISODate),
                                                           question->idleEnd.toLocalTime().toString(Qt::ISODate)))
                                     : "");
    }

    // Away from 10:00 to 12:00 with a timer running since 09:00, the user quits at 12:05 without
    // answering. The clock is then set back to 09:30 (a wrong clock, a wrong zone) for one session and
    // put right again. The question was never answered: once the clock is right it is asked again
    // whole, and Discard keeps 09:00-10:00.
    void anUnansweredQuestionOutlivesASessionOnAClockSetBack()
    {
        TimeZoneGuard zone("Europe/Berlin");
        const auto at = [](int hour, int minute = 0) {
            return QDateTime(QDate(2026, 3, 9), QTime(hour, minute), Qt::LocalTime).toUTC();
        };
        FixedClock clock(at(9));
        Sessions sessions;
        AppModel &model = sessions.launchTiming(at(9));
        clock.set(at(10));
        model.noteUserAtWork(AppClock::now());
        clock.set(at(12));
        model.presentIdleEvent(at(10), at(12), IdleEvent::Reason::idle);
        QVERIFY(model.pending().idle);
        clock.set(at(12, 5));
        sessions.quit();

        clock.set(at(9, 30));
        sessions.launch();
        clock.set(at(9, 31));
        sessions.model().noteUserAtWork(AppClock::now());
        clock.set(at(9, 35));
        sessions.quit();

        clock.set(at(12, 30));
        sessions.launch();
        const auto question = sessions.model().pending().idle;
        QVERIFY2(question, "the question left unanswered is gone: 10:00-12:00 away counts as work");
        QCOMPARE(question->idleStart, at(10));
        QVERIFY(sessions.model().discardIdleTime(*question));
        QCOMPARE(sessions.storedSeconds(), at(9).secsTo(at(10)));
    }

    // Away from 10:00 to 12:00 with a timer running since 09:00, the user leaves the question
    // unanswered at 12:05 (quits, or switches to another profile). The clock is then set back by 35
    // minutes (a fast clock put right) and the user, back with the timer, stops it at 11:45 by that
    // clock. The user was away from 10:00 by the clock that saw it: the question is asked before the
    // timer keeps that time, and Discard keeps 09:00-10:00.
    void anUnansweredQuestionIsNotLostToAStopWhileTheClockIsBehindIt_data()
    {
        QTest::addColumn<bool>("switched");
        QTest::newRow("quit, launched by a clock set back") << false;
        QTest::newRow("switched to another profile, back by a clock set back") << true;
    }

    void anUnansweredQuestionIsNotLostToAStopWhileTheClockIsBehindIt()
    {
        QFETCH(bool, switched);
        TimeZoneGuard zone("Europe/Berlin");
        const auto at = [](int hour, int minute = 0) {
            return QDateTime(QDate(2026, 3, 9), QTime(hour, minute), Qt::LocalTime).toUTC();
        };
        FixedClock clock(at(9));
        Sessions sessions;
        sessions.askedAboutTimeAway(clock, at(9), false, at(10), at(12));
        QVERIFY(sessions.model().pending().idle);
        clock.set(at(12, 5));
        sessions.leaveAndComeBack(clock, at(11, 30), switched);
        QVERIFY(!QTest::currentTestFailed());
        clock.set(at(11, 31));
        sessions.model().noteUserAtWork(AppClock::now());

        clock.set(at(11, 45));
        if (const auto question = sessions.model().pending().idle)
            QVERIFY(sessions.model().discardIdleTime(*question));
        else
            QVERIFY(sessions.model().stopEntry(sessions.model().caches().runningEntry()));
        QVERIFY2(sessions.storedSeconds() == at(9).secsTo(at(10)),
                 qPrintable(QStringLiteral("%1 h stored: the two hours away, never asked about again, count as work")
                                .arg(double(sessions.storedSeconds()) / 3600)));
    }

    // For one session the clock is ten days fast: there the user is asked about two idle hours of a
    // timer and quits without answering. The timer runs since Monday 09:00, or was started in that
    // session and, once the clock is put right on Monday at 12:30, set by the user to start then (the
    // question still lies ahead of the clock). The user works with the timer until 18:00 on Monday,
    // quits, and launches on Tuesday at 09:00. The night ran unseen: it is asked about, whatever the
    // question noted by the fast clock, and Discard keeps none of it.
    void aQuestionNotedByAFastClockDoesNotHideTheNight_data()
    {
        QTest::addColumn<bool>("startedAhead");
        QTest::newRow("a timer since Monday 09:00") << false;
        QTest::newRow("a timer started by the fast clock, its start set to Monday 12:30") << true;
    }

    void aQuestionNotedByAFastClockDoesNotHideTheNight()
    {
        QFETCH(bool, startedAhead);
        TimeZoneGuard zone("Europe/Berlin");
        const auto at = [](int day, int hour, int minute = 0) {
            return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
        };
        const QDateTime started = startedAhead ? at(9, 12, 30) : at(9, 9);
        FixedClock clock(at(9, 9));
        Sessions sessions;
        if (startedAhead) {
            clock.set(at(19, 10));
            sessions.launchTiming(at(19, 10)).caches().runningEntry()->setProject(
                sessions.app->project(QStringLiteral("Acme")));
            sessions.app->commit();
        } else {
            sessions.launchTiming(at(9, 9));
            clock.set(at(9, 9, 30));
            sessions.model().noteUserAtWork(AppClock::now());
            sessions.quit();
            clock.set(at(19, 10));
            sessions.launch();
        }
        clock.set(at(19, 12));
        sessions.model().presentIdleEvent(at(19, 10), at(19, 12), IdleEvent::Reason::idle);
        QVERIFY(sessions.model().pending().idle);
        clock.set(at(19, 12, 5));
        sessions.quit();

        clock.set(at(9, 12, 30));
        AppModel &model = sessions.launch();
        if (startedAhead) {
            const auto timer = model.caches().runningEntry();
            QVERIFY(timer);
            QVERIFY(model.updateEntry(timer, timer->project(), nullptr, std::nullopt, LocalCalendar::startOfDay(started),
                                      started, std::nullopt, false));
        }
        for (const QDateTime &input : {at(9, 12, 31), at(9, 17, 55)}) {
            clock.set(input);
            model.noteUserAtWork(input);
        }
        clock.set(at(9, 18));
        sessions.quit();

        clock.set(at(10, 9));
        sessions.launch();
        const auto question = sessions.model().pending().idle;
        QVERIFY2(question, "the night the timer ran unseen is not asked about: it counts as work");
        QVERIFY(sessions.model().discardIdleTime(*question));
        QVERIFY2(sessions.storedSeconds() <= started.secsTo(at(10, 0)),
                 qPrintable(QStringLiteral("%1 h stored after Discard").arg(double(sessions.storedSeconds()) / 3600)));
    }

    // Two profiles each left a timer running over the weekend (Berlin, March 2026: Friday the 6th,
    // Monday the 9th). On Monday each question is shown in turn and left unanswered as the user
    // switches between the profiles (and quits once between): each is asked again whole, and Discard
    // in each keeps only its Friday.
    void twoProfilesWithQuestionsLeftUnansweredAreEachAskedWhole()
    {
        TimeZoneGuard zone("Europe/Berlin");
        const auto at = [](int day, int hour, int minute = 0) {
            return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
        };
        FixedClock clock(at(6, 9));
        Sessions sessions;
        AppModel &model = sessions.launchTiming(at(6, 9));
        const QUuid first = model.activeProfileID();
        clock.set(at(6, 17));
        model.noteUserAtWork(AppClock::now());
        model.createProfile(QStringLiteral("Own projects"));
        QCoreApplication::processEvents();
        const QUuid second = model.activeProfileID();
        QVERIFY(second != first);
        sessions.app->running(at(6, 17, 10));
        sessions.app->commit();
        model.runningEntryDidChange();
        clock.set(at(6, 18));
        model.noteUserAtWork(AppClock::now());
        clock.set(at(6, 18, 5));
        sessions.quit();

        clock.set(at(9, 9));
        sessions.launch();
        const auto switchTo = [&](const QUuid &profile) {
            clock.advance(120);
            sessions.model().noteUserAtWork(AppClock::now());
            sessions.model().switchProfile(profile);
            QCoreApplication::processEvents();
            QCOMPARE(sessions.model().activeProfileID(), profile);
        };
        const auto askedFromSaturday = [&](const char *where) {
            const auto question = sessions.model().pending().idle;
            QVERIFY2(question, where);
            QCOMPARE(question->idleStart.toLocalTime(), at(7, 0).toLocalTime());
        };
        askedFromSaturday("second profile at the launch");
        switchTo(first);
        askedFromSaturday("first profile after a switch");
        switchTo(second);
        askedFromSaturday("second profile after a switch back");
        clock.advance(120);
        sessions.quit();
        clock.advance(600);
        sessions.launch();
        askedFromSaturday("second profile after a quit");
        QVERIFY(sessions.model().discardIdleTime(*sessions.model().pending().idle));
        QCOMPARE(sessions.storedSeconds(), at(6, 17, 10).secsTo(at(7, 0)));
        switchTo(first);
        askedFromSaturday("first profile after the second was answered");
        QVERIFY(sessions.model().discardIdleTime(*sessions.model().pending().idle));
        QCOMPARE(sessions.storedSeconds(), at(6, 9).secsTo(at(7, 0)));
    }

    // A timer typed with a start 20 minutes back, at every half hour from 22:00 before a night the
    // clocks change to 04:00 after it, in Berlin and New York; the user quits a minute later and comes
    // back two days on. Typing it was seeing the user with it: Discard keeps from the typed start to
    // the later of the midnight after it and the moment it was typed.
    void aTimerTypedWithAStartBeforeDaylightSavingNightsKeepsWhatTheUserSaw_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("night");
        QTest::addColumn<int>("minutesAfterMidnight");
        const std::pair<const char *, QDate> nights[]{{"Europe/Berlin", QDate(2026, 3, 29)},
                                                      {"Europe/Berlin", QDate(2026, 10, 25)},
                                                      {"America/New_York", QDate(2026, 3, 8)},
                                                      {"America/New_York", QDate(2026, 11, 1)}};
        for (const auto &[zone, night] : nights) {
            for (int minutes = -120; minutes <= 240; minutes += 30) {
                QTest::addRow("%s %s %+d min", zone, qPrintable(night.toString(Qt::ISODate)), minutes)
                    << QByteArray(zone) << night << minutes;
            }
        }
    }

    void aTimerTypedWithAStartBeforeDaylightSavingNightsKeepsWhatTheUserSaw()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, night);
        QFETCH(int, minutesAfterMidnight);
        TimeZoneGuard guard(zone);
        const QDateTime start = LocalCalendar::startOfDay(night).addSecs(minutesAfterMidnight * 60);
        const QDateTime typedAt = start.addSecs(20 * 60);
        FixedClock clock(typedAt);
        Sessions sessions;
        AppModel &model = sessions.launch();
        const auto project = sessions.app->project(QStringLiteral("lib"));
        sessions.app->commit();
        QVERIFY(model.addEntry(project, nullptr, std::nullopt, LocalCalendar::startOfDay(start), start, std::nullopt,
                               false));
        QVERIFY(model.caches().runningEntry());
        QCOMPARE(model.caches().runningEntry()->startedAt(), std::optional(start));
        clock.advance(60);
        sessions.quit();

        clock.set(typedAt.addDays(2));
        sessions.launch();
        if (const auto question = sessions.model().pending().idle)
            QVERIFY(sessions.model().discardIdleTime(*question));
        else
            QVERIFY(sessions.model().stopEntry(sessions.model().caches().runningEntry()));
        const QDateTime midnightAfter = LocalCalendar::startOfDay(LocalCalendar::localDate(start).addDays(1));
        const qint64 sound = start.secsTo(std::max(midnightAfter, typedAt));
        QCOMPARE(double(sessions.storedSeconds()) / 3600, double(sound) / 3600);
    }

    // The user leaves at 18:30 with a timer running since 17:00 and the application running; it ticks
    // on through the night (or next sees the time at 06:00), and the session ends at 06:00, or the user
    // switches to another profile then and back at 09:00. Nobody was asked about the night: it is asked
    // from 18:30 when the timer's profile is in front again, and discarding it keeps 17:00-18:30.
    void anIdleNightWithTheApplicationRunningIsAskedFromWhenTheUserLeft_data()
    {
        QTest::addColumn<bool>("ticking");
        QTest::addColumn<bool>("switched");
        QTest::newRow("ticking through midnight, the session ended") << true << false;
        QTest::newRow("the clock next sees 06:00, the session ended") << false << false;
        QTest::newRow("ticking through midnight, switched away and back") << true << true;
        QTest::newRow("the clock next sees 06:00, switched away and back") << false << true;
    }

    void anIdleNightWithTheApplicationRunningIsAskedFromWhenTheUserLeft()
    {
        QFETCH(bool, ticking);
        QFETCH(bool, switched);
        TimeZoneGuard zone("Europe/Berlin");
        const auto at = [](int day, int hour, int minute = 0) {
            return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
        };
        FixedClock clock(at(10, 17));
        Sessions sessions;
        AppModel &model = sessions.launchTiming(at(10, 17));
        SettableIdleTimeSource idleTime;
        ManualSleepWakeSource sleepWake;
        SettableSuspendClock suspend;
        auto monitor = std::make_unique<IdleMonitor>(model, idleTime, sleepWake, suspend);
        auto ticker = std::make_unique<ClockController>(model);
        ticker->setIdleMonitor(monitor.get());
        AppModelServices bound = sessions.app->services.all();
        bound.sampleData = &sessions.app->sampleData;
        bound.idleMonitor = monitor.get();
        model.setServices(bound);
        monitor->enable();

        const QDateTime left = at(10, 18, 30);
        const auto passTo = [&](const QDateTime &when) {
            clock.set(when);
            idleTime.setIdleSeconds(double(left.secsTo(when)));
            awaitTask(monitor->poll());
            ticker->tick();
        };
        passTo(left);
        if (ticking) {
            passTo(at(10, 23, 59));
            passTo(at(11, 0));
        }
        passTo(at(11, 6));
        QTRY_COMPARE(ticker->loadedDay(), at(11, 0));
        QVERIFY(!model.pending().idle);

        sessions.leaveAndComeBack(clock, at(11, 9), switched);
        QVERIFY(!QTest::currentTestFailed());

        const auto question = sessions.model().pending().idle;
        QVERIFY(question);
        QCOMPARE(question->idleStart, left);
        QCOMPARE(question->idleEnd, at(11, 9));
        QVERIFY(sessions.model().discardIdleTime(*question));
        QCOMPARE(sessions.storedSeconds(), qint64(5400));
    }

    // A timer started at 21:00 runs past midnight with the application open and the user at work
    // until 23:58 or 00:03 (so the clock carries it over into the new day); at 00:05 the user quits,
    // or the process is killed, with the timer running, and launches the next morning at 08:00.
    // Nobody was at work from the last input to 08:00: it is asked about, and Discard keeps 21:00 to
    // the later of midnight and the last input. Regular and daylight-saving nights, Berlin and New
    // York.
    void aTimerCarriedOverMidnightThenLeftIsAskedAboutTheNight_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("evening");
        QTest::addColumn<int>("lastInputMinutes");
        QTest::addColumn<bool>("killed");
        const std::pair<const char *, std::array<QDate, 3>> nights[]{
            {"Europe/Berlin", {QDate(2026, 3, 10), QDate(2026, 3, 28), QDate(2026, 10, 24)}},
            {"America/New_York", {QDate(2026, 3, 10), QDate(2026, 3, 7), QDate(2026, 10, 31)}}};
        for (const auto &[zone, evenings] : nights) {
            for (const QDate &evening : evenings) {
                // Minutes from midnight: 23:58 and 00:03.
                for (const int lastInput : {-2, 3}) {
                    for (const bool killed : {false, true}) {
                        const QString tag =
                            QStringLiteral("%1, night after %2, last input %3, %4")
                                .arg(QLatin1String(zone), evening.toString(Qt::ISODate),
                                     lastInput < 0 ? QStringLiteral("23:58") : QStringLiteral("00:03"),
                                     killed ? QStringLiteral("killed at 00:05") : QStringLiteral("quit at 00:05"));
                        QTest::newRow(qPrintable(tag)) << QByteArray(zone) << evening << lastInput << killed;
                    }
                }
            }
        }
    }

    void aTimerCarriedOverMidnightThenLeftIsAskedAboutTheNight()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, evening);
        QFETCH(int, lastInputMinutes);
        QFETCH(bool, killed);
        TimeZoneGuard guard(zone.constData());
        const QDateTime midnight = LocalCalendar::startOfDay(evening.addDays(1));
        const QDateTime started = QDateTime(evening, QTime(21, 0), Qt::LocalTime).toUTC();
        const QDateTime lastInput = midnight.addSecs(60 * lastInputMinutes);
        FixedClock clock(started);
        Sessions sessions;
        AppModel &model = sessions.launchTiming(started);
        SettableIdleTimeSource idleTime;
        ManualSleepWakeSource sleepWake;
        SettableSuspendClock suspend;
        auto monitor = std::make_unique<IdleMonitor>(model, idleTime, sleepWake, suspend);
        auto ticker = std::make_unique<ClockController>(model);
        ticker->setIdleMonitor(monitor.get());
        AppModelServices bound = sessions.app->services.all();
        bound.sampleData = &sessions.app->sampleData;
        bound.idleMonitor = monitor.get();
        model.setServices(bound);
        monitor->enable();

        // The clock ticks each minute; the user types until `lastInput`.
        const auto passTo = [&](const QDateTime &when) {
            clock.set(when);
            if (when <= lastInput)
                model.noteUserAtWork(when);
            idleTime.setIdleSeconds(when <= lastInput ? 0.0 : double(lastInput.secsTo(when)));
            awaitTask(monitor->poll());
            ticker->tick();
        };
        for (QDateTime when = midnight.addSecs(-600); when <= midnight.addSecs(300); when = when.addSecs(60))
            passTo(when);
        QTRY_COMPARE(ticker->loadedDay(), midnight);
        QVERIFY(!model.pending().idle);
        if (killed)
            sessions.crash();
        else
            sessions.quit();

        const QDateTime morning = LocalCalendar::startOfDay(evening.addDays(1)).addSecs(8 * 3600);
        clock.set(morning);
        sessions.launch();
        if (const auto question = sessions.model().pending().idle)
            QVERIFY(sessions.model().discardIdleTime(*question));
        else
            QVERIFY(sessions.model().stopEntry(sessions.model().caches().runningEntry()));
        const qint64 sound = started.secsTo(std::max(midnight, lastInput));
        QVERIFY2(sessions.storedSeconds() == sound,
                 qPrintable(QStringLiteral("%1 h stored, the user worked %2 h")
                                .arg(double(sessions.storedSeconds()) / 3600)
                                .arg(double(sound) / 3600)));
    }

    // The profile's store file could not be opened at one launch, and the user worked on its stand-in:
    // that is no sight of the timers in the file, nor an answer to their question. Once the file opens
    // again, its question counts from where it would have before the stand-in session.
    void aStandInSessionLeavesTheProfilesTimersAlone_data()
    {
        QTest::addColumn<bool>("questionLeft");
        QTest::newRow("a timer left running in the evening") << false;
        QTest::newRow("a question about two idle hours left unanswered") << true;
    }

    void aStandInSessionLeavesTheProfilesTimersAlone()
    {
        QFETCH(bool, questionLeft);
        TimeZoneGuard zone("Europe/Berlin");
        const auto at = [](int day, int hour, int minute = 0) {
            return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
        };
        const QDateTime started = questionLeft ? at(10, 8) : at(9, 20);
        FixedClock clock(started);
        Sessions sessions;
        AppModel &model = sessions.launchTiming(started);
        const QString store = sessions.home.storesFolder() + QLatin1Char('/') + uuidUpper(model.activeProfileID())
                              + QStringLiteral(".store");
        const QDateTime seen = questionLeft ? at(10, 9) : at(9, 22);
        clock.set(seen);
        model.noteUserAtWork(seen);
        if (questionLeft) {
            clock.set(at(10, 11));
            model.presentIdleEvent(seen, at(10, 11), IdleEvent::Reason::idle);
            QVERIFY(model.pending().idle);
        }
        clock.advance(300);
        sessions.quit();

        const QByteArray whole = StoreFileDamage::fileBytes(store);
        StoreFileDamage::overwrite(store, 0, 100, QByteArrayLiteral("not a store"));
        clock.set(questionLeft ? at(10, 11, 30) : at(10, 9));
        AppModel &onStandIn = sessions.launchTiming(AppClock::now());
        QVERIFY(onStandIn.storeIsStandIn());
        QVERIFY(!onStandIn.pending().idle);
        clock.advance(900);
        onStandIn.noteUserAtWork(AppClock::now());
        clock.advance(900);
        sessions.quit();

        StoreFileDamage::overwrite(store, 0, whole.size(), whole);
        clock.advance(1800);
        const auto question = sessions.launch().pending().idle;
        QVERIFY(!sessions.model().storeIsStandIn());
        QVERIFY(question);
        QCOMPARE(question->idleStart, questionLeft ? seen : at(10, 0));
        QCOMPARE(question->idleEnd, AppClock::now());
    }

    void handedOverMessages()
    {
        Scene s;
        QList<QUrl> paired;
        AppLifecycle::Hooks hooks;
        hooks.pairServer = [&paired](QUrl link) -> QCoro::Task<bool> {
            paired << link;
            co_return link.host() == QLatin1String("good");
        };
        AppLifecycle &lifecycle = s.make(std::move(hooks));
        s.log().clear();
        LogCapture log;

        lifecycle.handleMessage({QStringLiteral("/usr/bin/tickwell"), {QStringLiteral("tickwell://bad/pair")}});
        QCOMPARE(paired.size(), 1);
        QVERIFY(!s.windows.isVisible(AppWindow::settings));
        lifecycle.handleMessage({QStringLiteral("/usr/bin/tickwell"), {QStringLiteral("tickwell://good/pair")}});
        QTRY_VERIFY(s.windows.isVisible(AppWindow::settings));

        lifecycle.handleMessage({QStringLiteral("/usr/bin/tickwell"), {QStringLiteral("--quick-entry")}});
        QCOMPARE(s.fixture.services.panel.shows, 1);

        // Unknown arguments are logged and do nothing but bring the window forward.
        lifecycle.handleMessage({QStringLiteral("/usr/bin/tickwell"), {QStringLiteral("https://elsewhere/x")}});
        QVERIFY(log.contains(QStringLiteral("https://elsewhere")));
        QCOMPARE(paired.size(), 2);
        QVERIFY(s.windows.isVisible(AppWindow::main));
    }

    // A rejected argument can be a pairing link whose token the URL parser refused: the log keeps
    // its scheme and host at most.
    void rejectedArgumentsLogNoSecret_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QStringList>("secrets");
        QTest::newRow("own link, token with a space")
            << QStringLiteral("tickwell://link?url=https://sync.example&token=s3cret pass") << "tickwell://link"
            << QStringList{"s3cret", "sync.example", "token"};
        QTest::newRow("own link, token in braces")
            << QStringLiteral("TICKWELL://Link?url=https%3A%2F%2Fsync.example&token={s3cret}") << "tickwell://link"
            << QStringList{"s3cret", "sync.example"};
        QTest::newRow("user, password and port")
            << QStringLiteral("https://al:s3cret@Other.Example:8443/pair?token=t0ken") << "https://other.example"
            << QStringList{"s3cret", "al@", "8443", "t0ken", "pair"};
        QTest::newRow("host that is no host name")
            << QStringLiteral("tickwell://s3cret{token}/pair") << "tickwell:" << QStringList{"s3cret"};
        QTest::newRow("no authority") << QStringLiteral("mailto:s3cret@example.com")
                                      << "mailto:" << QStringList{"s3cret"};
        QTest::newRow("not a link") << QStringLiteral("--token=s3cret") << "not a link"
                                    << QStringList{"s3cret", "--token"};
    }
    void rejectedArgumentsLogNoSecret()
    {
        QFETCH(QString, argument);
        QFETCH(QString, logged);
        QFETCH(QStringList, secrets);
        Scene s;
        QList<QUrl> paired;
        AppLifecycle::Hooks hooks;
        hooks.pairServer = [&paired](QUrl link) -> QCoro::Task<bool> {
            paired << link;
            co_return false;
        };
        AppLifecycle &lifecycle = s.make(std::move(hooks));
        LogCapture log;
        lifecycle.handleMessage({QStringLiteral("/usr/bin/tickwell"), {argument}});
        QVERIFY(paired.isEmpty());
        QVERIFY2(log.contains(QStringLiteral("Instance channel: ignored")), qPrintable(log.allText()));
        QVERIFY2(log.contains(logged), qPrintable(log.allText()));
        for (const QString &secret : secrets)
            QVERIFY2(!log.allText().contains(secret, Qt::CaseInsensitive), qPrintable(log.allText()));
    }

    void linkWithoutSyncModelIsIgnored()
    {
        Scene s;
        AppLifecycle &lifecycle = s.make();
        LogCapture log;
        lifecycle.handleRequest(
            InstanceRequest::fromArguments({QStringLiteral("tickwell://host/pair")}, {QStringLiteral("tickwell")}));
        QVERIFY(log.contains(QStringLiteral("pairing link")));
        QVERIFY(s.windows.visible.isEmpty());
    }
};

TICKWELL_TEST(AppLifecycleTest)
#include "AppLifecycleTest.moc"
