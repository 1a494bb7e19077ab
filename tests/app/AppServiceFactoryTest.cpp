/*
 * Runs the composition with its real services against a private session bus, fake servers and a
 * temporary home, and checks what each kind of launch binds, touches and leaves behind. Every test
 * builds a Scene, checks that its bus runs and then starts the composition through it. The scene's
 * accessors for the model, preferences and services dereference that composition, so they may be
 * called only after the start. Answers cross the bus, so tests poll for them, await tasks or,
 * where nothing should happen, wait a short while.
 */
#include "AppLaunch.h"
#include "AwaitTask.h"
#include "EphemeralDefaults.h"
#include "FakeNetworkManager.h"
#include "FakeNotificationServer.h"
#include "FixedClock.h"
#include "PrivateSessionBus.h"
#include "TemporaryHome.h"
#include "TestRegistry.h"
#include "app/AppComposition.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "model/StoredEntry.h"
#include "platform/SettableColorSchemeSource.h"
#include "platform/SettingsFileDefaults.h"
#include "prefs/Log.h"
#include "prefs/Preferences.h"
#include "services/ActivationPolicyController.h"
#include "services/InactivityReminderService.h"
#include "services/LoginItemService.h"
#include "services/NudgeService.h"
#include "services/WorkFromHomeService.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Given in UTC, so it is the same instant whatever the machine's time zone.
const QDateTime noon = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

// The settings as the user's file for the guard's lifetime, then the scene's suites again.
struct SettingsFile {
    SettingsFile(const QString &path, EphemeralDefaults &scene) : suite(path, Log::io()), after(scene)
    {
        // One suite takes both places, so the application's and the standard settings go to the
        // same file.
        setDefaultsOverride(&suite, &suite);
    }
    // Runs before `suite` is destroyed, so the override is never left pointing at a dead object.
    // The scene's defaults are borrowed: declare the guard after the scene, so that it ends first.
    ~SettingsFile() { setDefaultsOverride(&after.app, &after.standard); }
    // A copy would put the scene's suites back when it ended, while the first guard was still
    // meant to hold.
    SettingsFile(const SettingsFile &) = delete;
    SettingsFile &operator=(const SettingsFile &) = delete;

    SettingsFileDefaults suite;
    EphemeralDefaults &after;
};

// A temporary home with menu-bar-only mode on, and a private bus with a notification server and
// NetworkManager connected to the home network "HomeNet"; `start` builds the composition with the
// real services on that bus.
struct Scene {
    Scene()
    {
        // Set before any start, so the composition finds the mode already on.
        defaults.app.setValue(QStringLiteral("menuBarOnly"), true);
        networkManager.setActiveAccessPoint(
            networkManager.addAccessPoint(QByteArrayLiteral("HomeNet"), QStringLiteral("AA:BB:CC:DD:EE:01")));
    }

    // The scene keeps the composition and hands out a reference, which is valid until the scene
    // ends or `start` is called again.
    AppComposition &start(Launch launch)
    {
        // The services get a connection of their own, apart from the two the fakes serve on, so
        // their requests really travel over the private bus.
        composition = awaitTask(AppComposition::start(AppComposition::Options{
            launchOf(launch), nullptr,
            std::make_unique<AppServiceFactory>(DesktopAdapters::Buses{clientBus, clientBus}), &desktop}));
        return *composition;
    }
    // An ordinary launch whose first scheduling pass has ended.
    InactivityReminderService &startSettled()
    {
        start(Launch::normal);
        InactivityReminderService &reminders = *services().inactivityReminders();
        // Without this wait, a counter read by the test could still grow because of the launch
        // itself. The failure is fatal because QVERIFY returns without a value, which a function
        // returning a reference cannot do.
        if (!QTest::qWaitFor([&] { return !reminders.isScheduling(); }, 5000))
            qFatal("the first scheduling pass did not end");
        return reminders;
    }
    AppModel &model() { return composition->model(); }
    Preferences &prefs() { return composition->prefs(); }
    AppServiceFactory &services() { return composition->services(); }
    QString autostartFile() const { return home.configHome() + QStringLiteral("/autostart/tickwell.desktop"); }

    // Detection on at the office "HQ-Guest".
    void workAtTheOffice()
    {
        // Tracking and the office's network are in place before detection goes on. The scene's
        // network, "HomeNet", is not in the list, so it counts as away from the office.
        prefs().setWfhTrackingEnabled(true);
        prefs().setOfficeSSIDs({QStringLiteral("HQ-Guest")});
        prefs().setWfhAutoDetect(true);
    }

    // The order of the members matters, since they are built downwards and destroyed upwards: the
    // bus comes before its connections, the connections before the fakes serving on them, and the
    // composition last, so that it goes first, while all it uses still lives.
    FixedClock clock{noon};
    TemporaryHome home;
    EphemeralDefaults defaults;
    PrivateSessionBus bus;
    QDBusConnection notificationsBus = bus.connect(QStringLiteral("notifications"));
    QDBusConnection networkBus = bus.connect(QStringLiteral("network"));
    QDBusConnection clientBus = bus.connect(QStringLiteral("client"));
    FakeNotificationServer notificationServer{notificationsBus};
    FakeNetworkManager networkManager{networkBus};
    SettableColorSchemeSource desktop{ColorSchemeSource::Scheme::light};
    std::unique_ptr<AppComposition> composition;
};

} // namespace

// The real services in the composition: bound to the model's roles, reaching the desktop only in
// an ordinary launch, and what the shell calls when the application becomes active or quits.
class AppServiceFactoryTest : public QObject
{
    Q_OBJECT

private slots:
    void anOrdinaryLaunchBindsTheDesktopServices()
    {
        Scene s;
        // Ends the test with the bus's own error, rather than with a confusing failure further
        // down.
        QVERIFY2(s.bus.isRunning(), qPrintable(s.bus.error()));
        s.start(Launch::normal);
        AppServiceFactory &services = s.services();
        QVERIFY(services.nudges());
        const AppModelServices &roles = s.model().services();
        // The roles are compared by identity: one reminder service fills two roles and one
        // work-from-home service another two, and a second instance behind any of them would miss
        // the state checked below.
        QVERIFY(roles.inactivityReminder == services.inactivityReminders());
        QVERIFY(roles.reminderStarting == services.inactivityReminders());
        QVERIFY(roles.workFromHome == services.workFromHome());
        QVERIFY(roles.workFromHomeApplying == services.workFromHome());
        QVERIFY(roles.activationPolicy == services.activationPolicy());

        // Turning reminders on reaches the service: the minute timer runs and the server's answer
        // authorizes them.
        QVERIFY(!services.inactivityReminders()->isTestMode());
        s.prefs().inactivityReminder().setEnabled(true);
        QVERIFY(services.inactivityReminders()->hasTimer());
        // Polled, since the server's answer arrives only once the event loop runs.
        QTRY_COMPARE(services.inactivityReminders()->authorization(), ReminderAuthorization::authorized);

        // Away from the office's network, a new timer is worked from home.
        s.workAtTheOffice();
        // Waited for before the timer starts: the network's name comes over the bus, and the new
        // entry's home flag is checked straight afterwards.
        QTRY_COMPARE(services.workFromHome()->currentSSID(), std::optional(QStringLiteral("HomeNet")));
        const auto project = s.model().addProject(QStringLiteral("Acme"), nullptr, std::nullopt, true);
        QVERIFY(project);
        QVERIFY(s.model().startTimer(project.value(), nullptr, std::nullopt));
        // Stops the test when no entry is running, before the check that dereferences it.
        QVERIFY(s.model().caches().runningEntry());
        QVERIFY(s.model().caches().runningEntry()->fromHome());

        // Opening at login writes the autostart entry.
        QVERIFY(!services.loginItem()->isInert());
        services.loginItem()->setEnabled(true);
        QVERIFY(services.loginItem()->isEnabled());
        QVERIFY(QFile::exists(s.autostartFile()));

        // Tray only with no window shown, until the mode is turned off.
        QVERIFY(!services.activationPolicy()->isInert());
        // Accessory because the scene turned menu-bar-only mode on before the start.
        QCOMPARE(services.activationPolicy()->policy(), ActivationPolicyController::Policy::accessory);
        s.prefs().setMenuBarOnly(false);
        QCOMPARE(services.activationPolicy()->policy(), ActivationPolicyController::Policy::regular);
    }

    void launchesWithoutTheDesktop_data()
    {
        QTest::addColumn<Launch>("launch");
        QTest::addColumn<bool>("policyInert");
        QTest::addColumn<ActivationPolicyController::Policy>("policy");

        // Both rows begin as accessory and differ only in whether the policy is inert, which
        // decides what happens when the preference changes at the end of the test.
        QTest::newRow("in memory") << Launch::inMemory << false << ActivationPolicyController::Policy::accessory;
        QTest::newRow("test runner") << Launch::testRunner << true << ActivationPolicyController::Policy::accessory;
    }
    void launchesWithoutTheDesktop()
    {
        QFETCH(Launch, launch);
        QFETCH(bool, policyInert);
        QFETCH(ActivationPolicyController::Policy, policy);
        Scene s;
        QVERIFY2(s.bus.isRunning(), qPrintable(s.bus.error()));
        s.start(launch);
        AppServiceFactory &services = s.services();
        // The roles are bound here too; it is the services themselves that hold back from the
        // desktop.
        QVERIFY(s.model().services().reminderStarting == services.inactivityReminders());
        QVERIFY(s.model().services().workFromHomeApplying == services.workFromHome());

        QVERIFY(services.inactivityReminders()->isTestMode());
        // Reminders, detection and opening at login are all switched on from here, since finding
        // the desktop untouched would prove little with them off.
        s.prefs().inactivityReminder().setEnabled(true);
        QVERIFY(!services.inactivityReminders()->hasTimer());
        s.workAtTheOffice();
        services.loginItem()->setEnabled(true);
        // An inert service still reports the switch as on; only the autostart file, checked for
        // below, is not written.
        QVERIFY(services.loginItem()->isInert());
        QVERIFY(services.loginItem()->isEnabled());
        awaitTask(services.applicationDidBecomeActive());
        // Nothing signals that a call was not made, so a stray one gets 50 ms of running event
        // loop to arrive before the counters are read.
        QTest::qWait(50);

        QVERIFY(!services.workFromHome()->currentSSID());
        // Counted by the fakes, so zero means that no request arrived, not just that its answer
        // went unused.
        QCOMPARE(s.networkManager.propertyReads(), 0);
        QCOMPARE(s.notificationServer.informationCalls(), 0);
        QVERIFY(!QFile::exists(s.autostartFile()));
        QCOMPARE(services.activationPolicy()->isInert(), policyInert);
        QCOMPARE(services.activationPolicy()->policy(), policy);
        // A test run stays an accessory whatever the preference says.
        s.prefs().setMenuBarOnly(false);
        // In memory `policyInert` is false, so turning the mode off gives regular; under the test
        // runner it is true and the row's accessory must still hold.
        QCOMPARE(services.activationPolicy()->policy(),
                 policyInert ? policy : ActivationPolicyController::Policy::regular);
    }

    void becomingActiveReadsThePermissionAndReschedules()
    {
        Scene s;
        QVERIFY2(s.bus.isRunning(), qPrintable(s.bus.error()));
        InactivityReminderService &reminders = s.startSettled();
        const int informationCalls = s.notificationServer.informationCalls();
        const int revision = reminders.scheduleRevision();

        awaitTask(s.services().applicationDidBecomeActive());
        // Asks for growth, not for an exact count, so the test does not fix how many calls or
        // passes one activation makes.
        QVERIFY(s.notificationServer.informationCalls() > informationCalls);
        QVERIFY(reminders.scheduleRevision() > revision);
        QCOMPARE(reminders.authorization(), ReminderAuthorization::authorized);
    }

    void quittingWaitsForTheLastSchedulingPass()
    {
        Scene s;
        QVERIFY2(s.bus.isRunning(), qPrintable(s.bus.error()));
        InactivityReminderService &reminders = s.startSettled();
        const int revision = reminders.scheduleRevision();

        QVERIFY(awaitTask(s.services().applicationWillTerminate()));
        // The higher revision shows that quitting began a pass of its own, and the flag below that
        // the awaited task did not end before that pass.
        QVERIFY(reminders.scheduleRevision() > revision);
        QVERIFY(!reminders.isScheduling());
    }

    // Erasing everything takes opening at login with it and leaves no empty folder of the
    // application behind; the updater's folder, when it holds anything, stays as it is.
    void erasingRemovesTheAutostartEntryAndTheEmptyFolders_data()
    {
        QTest::addColumn<bool>("updaterFiles");
        QTest::newRow("nothing else") << false;
        QTest::newRow("the updater's folder") << true;
    }
    void erasingRemovesTheAutostartEntryAndTheEmptyFolders()
    {
        QFETCH(bool, updaterFiles);
        Scene s;
        QVERIFY2(s.bus.isRunning(), qPrintable(s.bus.error()));
        const QString folder = s.home.configHome() + QStringLiteral("/com.marovane.tick-well");
        // In place before the start, so the preference changed below is written to a file inside
        // the very folder that erasing has to clear.
        SettingsFile settings(folder + QStringLiteral("/settings.json"), s.defaults);
        const QString manifest = folder + QStringLiteral("/updater/update.json");
        if (updaterFiles) {
            QVERIFY(QDir().mkpath(folder + QStringLiteral("/updater")));
            // The file closes at the end of this block, so it is complete on disk before the
            // application starts. Its presence is what keeps the folder from being empty.
            QFile file(manifest);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{}");
        }
        s.start(Launch::normal);
        s.services().loginItem()->setEnabled(true);
        // Each thing to be erased is first shown to exist; otherwise the checks after the erasure
        // could pass with nothing removed.
        QVERIFY(QFile::exists(s.autostartFile()));
        // Changing a preference is what gets the settings file written.
        s.prefs().setIdleDetectionEnabled(false);
        QVERIFY(QFile::exists(settings.suite.filePath()));
        // Fetched before the erasure, because the path is needed afterwards to see that the folder
        // is gone.
        const QString dataFolder = s.model().store().appDataDirectory().value_or(QString());
        QVERIFY(QFileInfo::exists(dataFolder + QStringLiteral("/Stores")));

        awaitTask(s.model().eraseAllData());
        QVERIFY(!QFile::exists(s.autostartFile()));
        QVERIFY(!s.services().loginItem()->isEnabled());
        QVERIFY(!QFileInfo::exists(dataFolder));
        // The row's flag is itself the expected value: the folder survives exactly when the
        // updater had a file in it.
        QCOMPARE(QFileInfo::exists(folder), updaterFiles);
        // Hidden entries are listed too, so neither the settings file nor a dotfile may remain
        // beside the updater's folder.
        if (updaterFiles)
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList{QStringLiteral("updater")});
        QCOMPARE(QFile::exists(manifest), updaterFiles);
    }
};

TICKWELL_TEST(AppServiceFactoryTest)
#include "AppServiceFactoryTest.moc"
