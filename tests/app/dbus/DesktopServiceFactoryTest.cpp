/*
 * Starts the application's composition with its desktop services on a private D-Bus and checks
 * what those services do to the model and the windows. Each test makes its own Scene, whose
 * constructor settles the preferences and launch environment and whose start() builds the store,
 * the factory and the composition from them. The tests then act from outside, by moving the clock,
 * having the fakes send a signal or opening a window, and look at the result in the model, the
 * services or the widgets. Changes that arrive over the bus or the event loop are waited for with
 * the QTRY macros, while plain checks demand the result at once.
 */
#include "AwaitTask.h"
#include "EphemeralDefaults.h"
#include "FakeLogind.h"
#include "FakeSettingsPortal.h"
#include "FixedClock.h"
#include "PrivateSessionBus.h"
#include "TemporaryHome.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "app/AppComposition.h"
#include "app/DayContentFactory.h"
#include "app/DesktopServiceFactory.h"
#include "core/AppModel.h"
#include "core/AppModelServices.h"
#include "core/StoreCaches.h"
#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "platform/LocalizedText.h"
#include "platform/PortalColorSchemeSource.h"
#include "platform/SettableConnectivitySource.h"
#include "platform/store/StoreContext.h"
#include "prefs/Preferences.h"
#include "services/ClockController.h"
#include "services/ConnectivityMonitor.h"
#include "services/GlobalHotKey.h"
#include "services/IdleMonitor.h"
#include "services/MenuBarPulse.h"
#include "services/SystemEnvironmentMonitor.h"
#include "time/DayKey.h"
#include "ui/day/MenuContentView.h"
#include "prefs/BundleInfo.h"
#include "ui/quickentry/QuickEntryHelpView.h"
#include "ui/shell/ReleaseNotesView.h"
#include "ui/shell/ShellEntryEditorHost.h"
#include "ui/shell/HostedWindow.h"
#include "ui/shell/WindowManager.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QUuid>

namespace {

// A moment in March 2026 by the wall clock of the local zone, given in UTC. It is Berlin time only
// while a TimeZoneGuard for that zone is in force. Before the change to summer time on the 29th
// Berlin is one hour ahead, so berlin(10, 9) is 08:00 UTC on the 10th and berlin(11, 0) is 23:00
// UTC on the 10th.
QDateTime berlin(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
}

// The desktop services built by the composition on a private bus that carries a fake logind and a
// fake settings portal (dark, animations on), with a settable network and an in-memory store.
struct Scene {
    explicit Scene(bool testRunner)
    {
        // Turned on for both kinds of launch, so that an idle monitor found disabled under the
        // test runner is off because of the runner and not because of the preference.
        defaults.app.setValue(QStringLiteral("idleDetectionEnabled"), true);
        // The environment has to be complete before start(), which hands `launch` to the
        // composition.
        if (testRunner)
            launch.environment.insert(QStringLiteral("TICKWELL_TEST_RUNNER"), QStringLiteral("1"));
    }

    // A store with a timer running since `startedAt` (none: no timer).
    void start(std::optional<QDateTime> runningSince = std::nullopt)
    {
        auto store = std::make_unique<StoreCoordinator>(StoreCoordinator::Options{true, std::nullopt, 0});
        if (runningSince) {
            // Made when it started, as a timer left running is; the launch comes later.
            const QDateTime launchedAt = AppClock::now();
            clock.set(*runningSince);
            store->context().insert(
                StoredEntry::initRunning(QUuid::createUuid(), dayKey(*runningSince), *runningSince));
            store->context().save();
            // The launch must see the later time again. With a timer started at berlin(9, 22) and
            // the clock back at berlin(10, 9), the composition finds a timer that is eleven hours
            // old.
            clock.set(launchedAt);
        }
        auto network = std::make_unique<SettableConnectivitySource>();
        // Taken before the move below, which leaves `network` null. The scene only borrows the
        // source, to report reachability and count its starts.
        connectivitySource = network.get();
        // The session and system buses are two connections to the one private bus, where the fake
        // logind and the fake portal are connected too.
        auto factory = std::make_unique<DesktopServiceFactory>(DesktopServiceFactory::Options{
            DesktopAdapters::Buses{bus.connect(QStringLiteral("session")), bus.connect(QStringLiteral("system"))},
            &desktop, nullptr, std::move(network)});
        // Also borrowed before the move: the factory goes to the composition, and the tests reach
        // the services through this pointer.
        services = factory.get();
        composition = awaitTask(
            AppComposition::start(AppComposition::Options{launch, std::move(store), std::move(factory), &desktop}));
    }
    AppModel &model() { return composition->model(); }

    // The order of the members matters, as they are made from top to bottom. The zone comes first
    // because the clock's starting time is worked out in local time, and the bus comes before the
    // fakes and the colour scheme source that connect to it.
    TimeZoneGuard zone{"Europe/Berlin"};
    FixedClock clock{berlin(10, 9)};
    TemporaryHome home;
    EphemeralDefaults defaults;
    LaunchEnvironment launch{{QStringLiteral("tickwell")}, {}};
    PrivateSessionBus bus;
    FakeLogind logind{bus.connect(QStringLiteral("logind"))};
    FakeSettingsPortal portal{bus.connect(QStringLiteral("portal")), {1, true, true, true, std::nullopt}};
    PortalColorSchemeSource desktop{bus.connect(QStringLiteral("desktop"))};
    // This pointer and `services` are null until start() has run.
    SettableConnectivitySource *connectivitySource = nullptr;
    DesktopServiceFactory *services = nullptr;
    // Declared last, so it is destroyed first, while the bus, the fakes, the clock and the colour
    // scheme source it was given still exist.
    std::unique_ptr<AppComposition> composition;
};

} // namespace

// The real background services as the start-up builds and binds them.
class DesktopServiceFactoryTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip all the tests of the class, so a machine that cannot
        // run a private bus gives one message with the bus's own error.
        PrivateSessionBus bus;
        QVERIFY2(bus.isRunning(), qPrintable(bus.error()));
    }

    void everyRoleIsBound()
    {
        Scene s(false);
        s.start();
        const AppModelServices &bound = s.model().services();
        QCOMPARE(bound.pulse, s.services->pulse());
        QCOMPARE(bound.hotKey, s.services->hotKey());
        QCOMPARE(bound.environment, s.services->environment());
        QCOMPARE(bound.clock, s.services->clock());
        QCOMPARE(bound.idleMonitor, s.services->idleMonitor());
        // One object fills two roles: the idle monitor is also what the model knows as its idle
        // detection.
        QCOMPARE(bound.idleDetection, s.services->idleMonitor());
        QCOMPARE(bound.connectivity, s.services->connectivity());
        QCOMPARE(bound.windows, &s.services->windows());
        QVERIFY(s.services->clock()->isRunning());
    }

    // The editors' host reaches the window manager the start-up built.
    void entryEditorsOpenTheProjectsWindow()
    {
        Scene s(true);
        s.start();
        s.services->editorHost().openProjectsWindow();
        QVERIFY(s.services->windows().isVisible(AppWindow::projects));
    }

    // The help command and the overlay's help button open the quick-entry help, which follows the
    // separate-task-step preference while it shows.
    void theHelpWindowShowsTheQuickEntryHelp()
    {
        Scene s(true);
        s.start();
        WindowManager &windows = s.services->windows();
        windows.open(AppWindow::help);
        HostedWindow *help = windows.existingWindow(AppWindow::help);
        QVERIFY(help && help->isVisible());
        QCOMPARE(help->size(), QSize(460, 560));
        auto *page = qobject_cast<QuickEntryHelpView *>(help->content());
        QVERIFY(page);
        // Compares the whole text and counts only labels that are visible, so a label kept in the
        // page but hidden is not taken as shown.
        const auto shows = [page](const char *key) {
            const QString text = localizedText(textKey(key));
            const auto labels = page->widget()->findChildren<QLabel *>();
            return std::any_of(labels.begin(), labels.end(),
                               [&](const QLabel *label) { return label->isVisible() && label->text() == text; });
        };
        QTRY_VERIFY(shows("quick_entry.help.tasks.save"));
        s.composition->prefs().setQuickEntrySeparateTaskStep(true);
        // No turn of the event loop lies between the setter and these checks: the page must have
        // changed its text by the time the setter returns.
        QVERIFY(shows("quick_entry.help.tasks.save.separate"));
        QVERIFY(!shows("quick_entry.help.tasks.save"));
    }

    // What's New shows the shipped notes: after an update the running version's section, from the
    // menu every section; it has nothing to answer, so Escape closes it.
    void whatsNewShowsTheShippedNotes()
    {
        Scene s(true);
        s.start();
        WindowManager &windows = s.services->windows();
        const std::optional<QString> running = appShortVersion();
        QVERIFY(running);
        const auto shipped = ReleaseNotesPage::loadShipped();
        QVERIFY(shipped && !shipped->sections.isEmpty());
        // Looked up anew at each call, so no check holds on to a page from before another
        // openWhatsNew. Null when there is no window or it holds something else.
        const auto page = [&] {
            const HostedWindow *window = windows.existingWindow(AppWindow::whatsNew);
            return window ? qobject_cast<ReleaseNotesView *>(window->content()) : nullptr;
        };
        // A missing label gives an empty text, which is how the checks below see that a section is
        // absent. The page itself must exist, hence the check of page() after each opening.
        const auto text = [&](const QString &identifier) {
            const auto *label = page()->findChild<QLabel *>(identifier);
            return label ? label->text() : QString();
        };

        windows.openWhatsNew(running);
        QVERIFY(page());
        QVERIFY(windows.isVisible(AppWindow::whatsNew));
        QCOMPARE(text(QStringLiteral("releaseNotes.version.0")), QStringLiteral("v") + *running);
        QVERIFY(text(QStringLiteral("releaseNotes.version.1")).isEmpty());
        QVERIFY(!text(ReleaseNotesPage::entryIdentifier(0, 0, 0)).isEmpty());
        QVERIFY(!page()->findChild<QLabel *>(QStringLiteral("releaseNotes.unavailable")));

        windows.openWhatsNew(std::nullopt);
        QVERIFY(page());
        // The last index must be there and the one after it must not, which pins the number of
        // sections shown: with three sections, index 2 carries the last version and index 3 finds
        // nothing.
        const int last = int(shipped->sections.size()) - 1;
        QCOMPARE(text(ReleaseNotesPage::versionIdentifier(last)), shipped->sections.last().version);
        QVERIFY(text(ReleaseNotesPage::versionIdentifier(last + 1)).isEmpty());

        // The first round closes the window opened above; the second opens it again, to see that
        // Escape still works on a window that was closed before.
        for (int round = 0; round < 2; ++round) {
            if (round)
                windows.openWhatsNew(std::nullopt);
            HostedWindow *window = windows.existingWindow(AppWindow::whatsNew);
            QTRY_VERIFY(window->isActiveWindow());
            QTest::keyClick(page(), Qt::Key_Escape);
            QVERIFY(!windows.isVisible(AppWindow::whatsNew));
        }
    }

    // Tuesday 10 March: each strip, the day panel's too, focuses today when the main window first
    // shows, and only then.
    void theMainWindowsFirstShowFocusesTodayInEveryWeekStrip()
    {
        Scene s(true);
        s.start();
        WindowManager &windows = s.services->windows();
        DayContentFactory contents(*s.composition, *s.services, [] {}, {});
        // Set before the window is first opened, so that its first show already has the day
        // content with the week strip.
        windows.setContentFactory(AppWindow::main, [&contents](AppModel &, QWidget *host) -> QWidget * {
            return contents.make(ContentPresentation::mainWindow, {}, host);
        });
        QWidget panel;
        MenuContentView *panelContent = contents.make(ContentPresentation::dayPanel, {}, &panel);
        panel.resize(400, 600);
        panelContent->resize(panel.size());
        panel.show();
        const QString today = QStringLiteral("week.day.2026-03-10");
        QVERIFY(panel.findChild<QWidget *>(today));
        // QWidget::focusWidget() names the child that last asked for focus within its window, so
        // it can be compared even though the panel need not be the active window.
        QVERIFY(panel.focusWidget() != panel.findChild<QWidget *>(today));

        windows.open(AppWindow::main);
        HostedWindow *main = windows.existingWindow(AppWindow::main);
        QVERIFY(main);
        QTRY_VERIFY(main->findChild<QWidget *>(today) && main->focusWidget() == main->findChild<QWidget *>(today));
        QCOMPARE(panel.focusWidget(), panel.findChild<QWidget *>(today));

        // Once in a strip's life: showing the window again leaves the focus where the user put it.
        QWidget *monday = main->findChild<QWidget *>(QStringLiteral("week.day.2026-03-09"));
        QVERIFY(monday);
        monday->setFocus();
        windows.close(AppWindow::main);
        windows.open(AppWindow::main);
        // Lets a focus change that was only queued take place, so that the comparison cannot pass
        // merely by coming too early.
        QApplication::processEvents();
        QCOMPARE(main->focusWidget(), monday);
    }

    // The main window's content is made again while the window shows (a store swap rebuilds it):
    // the new content follows the view mode as the first one did.
    void aContentMadeIntoAShownWindowSwitchesViewModes()
    {
        Scene s(true);
        s.start();
        QVERIFY(s.model().addProject(QStringLiteral("Acme"), nullptr, std::nullopt, true));
        WindowManager &windows = s.services->windows();
        // Opened before the factory is set, the reverse of the focus test above: the day content
        // is then made into a window that is already on screen.
        windows.open(AppWindow::main);
        QApplication::processEvents();
        DayContentFactory contents(*s.composition, *s.services, [] {}, {});
        windows.setContentFactory(AppWindow::main, [&contents](AppModel &, QWidget *host) -> QWidget * {
            return contents.make(ContentPresentation::mainWindow, {}, host);
        });
        HostedWindow *main = windows.existingWindow(AppWindow::main);
        const auto shows = [main](const char *page) {
            const QWidget *found = main->findChild<QWidget *>(QString::fromLatin1(page));
            return found && found->isVisible();
        };
        QTRY_VERIFY(shows("dayBody"));
        Preferences &prefs = s.composition->prefs();
        // The second round shows that switching still works after a full trip to the week and
        // back.
        for (int round = 0; round < 2; ++round) {
            prefs.setMainWindowViewMode(MainWindowViewMode::week);
            QTRY_VERIFY(shows("main.weekView"));
            prefs.setMainWindowViewMode(MainWindowViewMode::day);
            QTRY_VERIFY(shows("dayBody"));
        }
    }

    void aNormalLaunchFollowsTheDesktop()
    {
        Scene s(false);
        s.start();
        // Idle detection holds logind's delay lock; the local profile leaves the network unwatched
        // until a remote provider asks.
        QVERIFY(s.services->idleMonitor()->isEnabled());
        // The lock is asked for over the bus, so it may arrive some time after start() has
        // returned.
        QTRY_COMPARE(s.logind.heldLocks(), 1);
        QCOMPARE(s.connectivitySource->starts(), 0);
        s.services->connectivity()->start();
        QCOMPARE(s.connectivitySource->starts(), 1);
        s.connectivitySource->report(ConnectivitySource::Reachability::online);
        QCOMPARE(s.services->connectivity()->status(), ConnectivityMonitor::Status::online);

        // The portal's first answer comes over the bus as well. The tick is read only after it, so
        // that the first answer is not counted as a change.
        QTRY_VERIFY(s.desktop.hasSettled());
        QVERIFY(s.model().systemIsDark());
        const int tick = s.model().systemAppearanceTick();
        // In the settings portal 1 stands for a preference for dark and 2 for light. One change
        // must raise the tick by exactly one.
        s.portal.changeColorScheme(2);
        QTRY_VERIFY(!s.model().systemIsDark());
        QCOMPARE(s.model().systemAppearanceTick(), tick + 1);
        s.portal.changeEnableAnimations(false);
        QTRY_VERIFY(s.model().systemReducesMotion());
    }

    void theTestRunnerReachesNothingOutside()
    {
        Scene s(true);
        s.start();
        QVERIFY(!s.services->idleMonitor()->isEnabled());
        QCOMPARE(s.connectivitySource->starts(), 0);
        QCOMPARE(s.services->connectivity()->status(), ConnectivityMonitor::Status::unknown);
        QVERIFY(!s.services->hotKey()->isRegistered());
        // That a call does not come cannot be waited for, so a late one gets a tenth of a second
        // to show up before the list is checked.
        QTest::qWait(100);
        QVERIFY(s.logind.inhibitCalls().isEmpty());
    }

    void aWakeTicksTheClockAtOnce()
    {
        Scene s(true);
        s.start();
        s.clock.set(berlin(11, 7, 30));
        // logind sends PrepareForSleep with false when the machine has woken. The clock was moved
        // to 07:30 on the 11th beforehand, so the tick caused by the wake finds a new day and
        // loads it from its local midnight.
        s.logind.announcePrepareForSleep(false);
        QTRY_COMPARE(s.services->clock()->loadedDay(), berlin(11, 0));
        QCOMPARE(s.model().selectedDate(), berlin(11, 0));
    }

    void aTimerLeftRunningIsAskedAboutOnceLaunched()
    {
        Scene s(true);
        // Started at 22:00 on the 9th, with the launch at 09:00 on the 10th, so midnight lies
        // between the two.
        s.start(berlin(9, 22));
        QTRY_VERIFY(s.model().pending().idle);
        QCOMPARE(s.model().pending().idle->reason, IdleEvent::Reason::overnight);
        // The time in question begins at the local midnight the timer ran across, not at its
        // start: the two hours from 22:00 lie outside it.
        QCOMPARE(s.model().pending().idle->idleStart, berlin(10, 0));
    }
};

TICKWELL_TEST(DesktopServiceFactoryTest)
#include "DesktopServiceFactoryTest.moc"
