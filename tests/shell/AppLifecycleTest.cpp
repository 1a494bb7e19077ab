#include "AppModelFixture.h"
#include "AwaitTask.h"
#include "FixedClock.h"
#include "LogCapture.h"
#include "RecordingShellWindows.h"
#include "TestRegistry.h"
#include "core/ApplicationLifecycleParticipant.h"
#include "prefs/BundleInfo.h"
#include "shell/AppLifecycle.h"
#include "shell/WhatsNewAtLaunch.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

namespace {

const QDateTime noon = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

LaunchEnvironment launchWith(const QStringList &arguments, bool testRunner = false)
{
    QProcessEnvironment environment;
    if (testRunner)
        environment.insert(QStringLiteral("TICKWELL_TEST_RUNNER"), QStringLiteral("1"));
    return {QStringList{QStringLiteral("tickwell")} + arguments, environment};
}

// A participant whose quit task waits `quitMilliseconds` (never ends with a negative value).
struct RecordingParticipant final : ApplicationLifecycleParticipant {
    RecordingParticipant(QStringList &sharedLog, QString participant) : log(sharedLog), name(std::move(participant)) {}
    QStringList &log;
    QString name;
    int quitMilliseconds = 0;

    QCoro::Task<> applicationDidBecomeActive() override
    {
        log << name + QStringLiteral(".active");
        co_return;
    }
    QCoro::Task<> applicationWillQuit() override
    {
        log << name + QStringLiteral(".quit");
        QTimer timer;
        timer.setSingleShot(true);
        // A negative wait stands for a service that never answers.
        timer.start(quitMilliseconds < 0 ? 3'600'000 : quitMilliseconds);
        co_await qCoro(timer).waitForTimeout();
        log << name + QStringLiteral(".quitDone");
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
    hooks.checkOvernightTimer = [&log] { log << QStringLiteral("overnight"); };
    return hooks;
}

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
                                       QStringLiteral("windows.open.main"), QStringLiteral("overnight")}));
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
        QCOMPARE(s.log(), (QStringList{QStringLiteral("statusItem"), QStringLiteral("overnight")}));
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

    void becomingActiveAsksTheParticipantsInOrder()
    {
        Scene s;
        RecordingParticipant reminders(s.log(), QStringLiteral("reminders"));
        RecordingParticipant nudges(s.log(), QStringLiteral("nudges"));
        AppLifecycle &lifecycle = s.make();
        lifecycle.addParticipant(&nudges);
        lifecycle.addParticipant(&reminders);
        s.log().clear();
        lifecycle.didBecomeActive();
        QCOMPARE(s.log(), (QStringList{QStringLiteral("nudges.active"), QStringLiteral("reminders.active")}));

        Scene inMemory(launchWith({QStringLiteral("--in-memory-api")}));
        RecordingParticipant quiet(inMemory.log(), QStringLiteral("quiet"));
        inMemory.make().addParticipant(&quiet);
        inMemory.log().clear();
        inMemory.lifecycle->didBecomeActive();
        QVERIFY(inMemory.log().isEmpty());
    }

    void quitWaitsForTheParticipants()
    {
        Scene s;
        RecordingParticipant reminders(s.log(), QStringLiteral("reminders"));
        reminders.quitMilliseconds = 50;
        AppLifecycle &lifecycle = s.make();
        lifecycle.addParticipant(&reminders);
        QSignalSpy ready(&lifecycle, &AppLifecycle::readyToQuit);
        lifecycle.requestQuit();
        lifecycle.requestQuit();
        QVERIFY(ready.isEmpty());
        QTRY_COMPARE(ready.size(), 1);
        QVERIFY(s.log().contains(QStringLiteral("reminders.quitDone")));
        QCOMPARE(s.log().count(QStringLiteral("reminders.quit")), 1);
        QTest::qWait(50);
        QCOMPARE(ready.size(), 1);
    }

    void quitGivesUpOnAHungParticipant()
    {
        Scene s;
        RecordingParticipant hung(s.log(), QStringLiteral("reminders"));
        hung.quitMilliseconds = -1;
        AppLifecycle &lifecycle = s.make();
        lifecycle.addParticipant(&hung);
        QSignalSpy ready(&lifecycle, &AppLifecycle::readyToQuit);
        QElapsedTimer timer;
        timer.start();
        lifecycle.requestQuit();
        QVERIFY(ready.wait(3000));
        // Coarse timers may fire up to 5 % early.
        QVERIFY(timer.elapsed() >= AppLifecycle::quitGrace.count() * 9 / 10);
        QVERIFY(timer.elapsed() < 2500);
    }

    void quitIsImmediateInMemory()
    {
        Scene s(launchWith({QStringLiteral("--in-memory-api")}));
        RecordingParticipant hung(s.log(), QStringLiteral("reminders"));
        hung.quitMilliseconds = -1;
        AppLifecycle &lifecycle = s.make();
        lifecycle.addParticipant(&hung);
        QSignalSpy ready(&lifecycle, &AppLifecycle::readyToQuit);
        lifecycle.requestQuit();
        QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 1, 200);
        QVERIFY(!s.log().contains(QStringLiteral("reminders.quit")));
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
        QVERIFY(log.contains(QStringLiteral("https://elsewhere/x")));
        QCOMPARE(paired.size(), 2);
        QVERIFY(s.windows.isVisible(AppWindow::main));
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
