/*
 * Runs a WindowManager and its menus under Qt Test and checks what comes of it in windows, model,
 * preferences and stored settings. A test that needs windows builds its own Scene, sets
 * preferences, factories or menus on it, and only then opens windows by kind. Results that arrive
 * through the event loop are awaited with the QTRY macros, and key presses wait until their window
 * is active. Modal alerts are the exception to this flow: a timer started beforehand answers them,
 * because the call that opens them blocks.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "shell/AppWindowSpec.h"
#include "ui/shell/AppMenus.h"
#include "ui/shell/HostedWindow.h"
#include "ui/shell/MenuCommandActions.h"
#include "ui/shell/ShellAlerts.h"
#include "ui/shell/WindowManager.h"
#include "ui/theme/ThemeManager.h"

#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace {

// 10 March 2026 is a Tuesday. UTC keeps the moment independent of the time zone of the machine
// running the tests.
const QDateTime tuesdayNoon = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

// Puts the program name first, as in argv, so launchWith({"--in-memory-api"}) gives the two
// arguments tickwell and --in-memory-api. The environment is empty, so variables of the machine
// running the tests do not get in.
LaunchEnvironment launchWith(const QStringList &arguments)
{
    return {QStringList{QStringLiteral("tickwell")} + arguments, QProcessEnvironment()};
}

// Members are built from top to bottom and destroyed in reverse. The order matters: themes takes
// the fixture's preferences and model, and windows takes the model and themes, so neither may move
// above what it refers to.
struct Scene {
    explicit Scene(const LaunchEnvironment &launch = launchWith({})) : fixture(AppModel::Options{launch}) {}

    // Counts each window's content builds.
    void countBuilds()
    {
        // Replaces the content factory of each kind, so it has to run before the first open() for
        // that build to count. The factories keep a pointer to this Scene, which therefore must
        // stay where it is.
        for (AppWindow window : AppWindowSpec::all())
            windows.setContentFactory(window, [this, window](AppModel &, QWidget *host) {
                // The hash creates a missing count as 0 before adding one; a kind that was never
                // built reads as 0 through value().
                ++builds[window];
                return new QWidget(host);
            });
    }

    FixedClock clock{tuesdayNoon};
    AppModelFixture fixture;
    ThemeManager themes{fixture.prefs, fixture.model};
    WindowManager windows{fixture.model, themes};
    QHash<AppWindow, int> builds;
};

// Presses the default button of each alert that opens, or the named one.
void answerAlerts(const QStringList &answers)
{
    // Shared with the timer's handler, because this function returns long before the first alert
    // opens.
    auto pending = std::make_shared<QStringList>(answers);
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [pending, timer] {
        // There is no modal widget until the alert is up, so early ticks do nothing and the timer
        // tries again.
        auto *alert = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!alert)
            return;
        // One answer is used per alert. The list must not start out empty, since takeFirst() needs
        // an element.
        const QString answer = pending->takeFirst();
        // The word "return" presses the key and so reaches whichever button is the default; other
        // answers are object names of buttons.
        if (answer == QLatin1String("return"))
            QTest::keyClick(alert, Qt::Key_Return);
        else
            alert->findChild<QPushButton *>(answer)->click();
        if (pending->isEmpty())
            timer->deleteLater();
    });
    // The ticks are delivered by the alert's own event loop, so the handler runs while the caller
    // is still blocked in it.
    timer->start(20);
}

} // namespace

class WindowManagerTest : public QObject
{
    Q_OBJECT

private slots:
    // The content is built inside its window, which already wears the theme and the menu bar.
    void contentIsBuiltInsideTheThemedWindow()
    {
        Scene s;
        s.fixture.prefs.setAppearance(AppAppearance::themedDark);
        // The theme follows the preference through the event loop. Without the wait the window
        // could open in the old appearance.
        QTRY_COMPARE(s.themes.theme().appearance, AppAppearance::themedDark);
        s.windows.setWindowDecorator([](HostedWindow &window) { window.setMenuBar(new QMenuBar(&window)); });
        QWidget *host = nullptr;
        QColor background;
        bool hadMenuBar = false;
        // Records the window's state at the moment the factory runs. Checks made after open()
        // would pass even if the palette or menu bar came later than the content.
        s.windows.setContentFactory(AppWindow::stats, [&](AppModel &, QWidget *window) {
            host = window;
            background = window->palette().color(QPalette::Window);
            hadMenuBar = window->findChild<QMenuBar *>() != nullptr;
            return new QWidget(window);
        });
        s.windows.open(AppWindow::stats);
        HostedWindow *stats = s.windows.existingWindow(AppWindow::stats);
        QCOMPARE(host, stats);
        QCOMPARE(background, Theme::themedDarkBackground());
        QVERIFY(hadMenuBar);
        QCOMPARE(stats->content()->parentWidget(), stats);
    }

    // Opening a kind again must give the same window, and closing it only hides it: the pointer
    // taken after the first open is compared after both.
    void oneWindowPerKindWithItsTitle()
    {
        Scene s;
        QVERIFY(!s.windows.isVisible(AppWindow::projects));
        s.windows.open(AppWindow::projects);
        HostedWindow *projects = s.windows.existingWindow(AppWindow::projects);
        s.windows.open(AppWindow::projects);
        QCOMPARE(s.windows.existingWindow(AppWindow::projects), projects);
        QVERIFY(s.windows.isVisible(AppWindow::projects));
        QCOMPARE(projects->objectName(), QStringLiteral("tickwell-projects"));
        // Its first size, as far as the screen takes it with the frame around it.
        const QMargins frame = projects->windowHandle()->frameMargins();
        // Width and height are limited separately: with 800 by 600 available and no frame, 860 by
        // 560 becomes 800 by 560.
        QCOMPARE(projects->size(), QSize(860, 560).boundedTo(
                                       QGuiApplication::primaryScreen()->availableGeometry().size().shrunkBy(frame)));
        s.windows.close(AppWindow::projects);
        QVERIFY(!s.windows.isVisible(AppWindow::projects));
        QCOMPARE(s.windows.existingWindow(AppWindow::projects), projects);
        s.windows.open(AppWindow::help);
        QVERIFY(s.windows.existingWindow(AppWindow::help)->windowFlags() & Qt::WindowStaysOnTopHint);
    }

    void mainWindowSizeFollowsTheView()
    {
        Scene s;
        s.fixture.prefs.setMainWindowViewMode(MainWindowViewMode::week);
        s.windows.open(AppWindow::main);
        const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
        HostedWindow *main = s.windows.existingWindow(AppWindow::main);
        const QMargins frame = main->windowHandle()->frameMargins();
        // On a screen 1024 wide with side frames of 4, the expected width is 1024 - 4 - 4 = 1016;
        // with room enough it is 1200.
        QCOMPARE(main->width(), std::min(1200, screenWidth - frame.left() - frame.right()));
    }

    void onlyFourWindowsRebuildOnAStoreSwap()
    {
        Scene s;
        s.countBuilds();
        // Opening all kinds first brings each count to 1, so a second build can only come from the
        // swap below.
        for (AppWindow window : AppWindowSpec::all())
            s.windows.open(window);
        s.fixture.model.setStoreGeneration(s.fixture.model.storeGeneration() + 1);
        // The expected count is read from the window's own specification: 2 where it rebuilds on a
        // swap, otherwise 1.
        for (AppWindow window : AppWindowSpec::all())
            QCOMPARE(s.builds.value(window), AppWindowSpec::of(window).rebuildsOnStoreSwap ? 2 : 1);
    }

    void framesAreRememberedExceptInMemory_data()
    {
        QTest::addColumn<bool>("inMemory");
        QTest::newRow("stored") << false;
        QTest::newRow("in memory") << true;
    }

    void framesAreRememberedExceptInMemory()
    {
        QFETCH(bool, inMemory);
        Scene s(launchWith(inMemory ? QStringList{QStringLiteral("--in-memory-api")} : QStringList{}));
        const QString key = windowFrameKey(AppWindow::stats);
        s.windows.open(AppWindow::stats);
        s.windows.existingWindow(AppWindow::stats)->resize(700, 500);
        // The frame is looked for in the settings after closing, so the resize has to come before
        // this.
        s.windows.close(AppWindow::stats);
        QCOMPARE(s.fixture.defaults.app.contains(key), !inMemory);

        // Stores a frame by hand under another window's key, in both rows. The in-memory row thus
        // shows that a stored frame is ignored, not merely absent.
        s.fixture.defaults.app.setValue(windowFrameKey(AppWindow::settings),
                                        s.windows.existingWindow(AppWindow::stats)->saveGeometry());
        // A second manager has no windows yet, so it must create the settings window and choose
        // its size afresh.
        WindowManager again(s.fixture.model, s.themes);
        again.open(AppWindow::settings);
        QCOMPARE(again.existingWindow(AppWindow::settings)->size(), inMemory ? QSize(540, 680) : QSize(700, 500));
    }

    void hiddenMainWindowOpensOnTheCurrentMonth()
    {
        Scene s;
        AppModel &model = s.fixture.model;
        s.fixture.prefs.setMainWindowViewMode(MainWindowViewMode::month);
        model.showPreviousMonth();
        const Month earlier = model.displayedMonth();
        // The spy is connected before opening so that a signal sent too early, during open(),
        // would be caught.
        QSignalSpy shown(&s.windows, &WindowManager::mainWindowDidShow);
        s.windows.open(AppWindow::main);
        QVERIFY(model.displayedMonth().start > earlier.start);
        // Announced once the opening event is over.
        QVERIFY(shown.isEmpty());
        QTRY_COMPARE(shown.size(), 1);
        // Already visible: the month stays.
        model.showPreviousMonth();
        s.windows.open(AppWindow::main);
        // If the current month is March, the first step back gives February, opening returns to
        // March, and the second step gives February again, which the second open must leave alone.
        QCOMPARE(model.displayedMonth(), earlier);
    }

    void whatsNewShowsTheRequestedVersion()
    {
        Scene s;
        s.countBuilds();
        s.windows.openWhatsNew(QStringLiteral("1.2"));
        QCOMPARE(s.windows.releaseNotesVersion(), std::optional(QStringLiteral("1.2")));
        s.windows.openWhatsNew(std::nullopt);
        QCOMPARE(s.windows.releaseNotesVersion(), std::nullopt);
        // The window is already open at the second request, yet its content is built again,
        // because it shows a different version.
        QCOMPARE(s.builds.value(AppWindow::whatsNew), 2);
    }

    void shortcutsRunTheCommands_data()
    {
        QTest::addColumn<bool>("preferQuickEntry");
        QTest::addColumn<bool>("ctrlNOpensQuickEntry");
        QTest::newRow("new entry on Ctrl+N") << false << false;
        QTest::newRow("quick entry on Ctrl+N") << true << true;
    }

    void shortcutsRunTheCommands()
    {
        QFETCH(bool, preferQuickEntry);
        QFETCH(bool, ctrlNOpensQuickEntry);
        Scene s;
        // Set before the menus are created, so they start out with the row's preference.
        s.fixture.prefs.setAlwaysPreferQuickEntry(preferQuickEntry);
        AppMenus menus(s.fixture.model, s.windows, {});
        // From a window other than the main one.
        s.windows.open(AppWindow::stats);
        HostedWindow *stats = s.windows.existingWindow(AppWindow::stats);
        // Qt matches a window's shortcuts only while that window is active, so an early key press
        // would be lost.
        QVERIFY(QTest::qWaitForWindowActive(stats));
        QTest::keyClick(stats, Qt::Key_N, Qt::ControlModifier);
        // In the first row Ctrl+N leaves the panel at 0 shows and a new entry pending; in the
        // second the panel has 1 show and nothing is pending.
        QCOMPARE(s.fixture.services.panel.shows, ctrlNOpensQuickEntry ? 1 : 0);
        QCOMPARE(s.fixture.model.pendingNewEntry(), !ctrlNOpensQuickEntry);
        // Ctrl+Shift+N runs the other of the two commands, so both rows end with one show and a
        // pending entry. It goes to the active window, which the first shortcut may have changed.
        QTest::keyClick(QApplication::activeWindow(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(s.fixture.services.panel.shows, 1);
        QVERIFY(s.fixture.model.pendingNewEntry());
    }

    void viewShortcuts()
    {
        Scene s;
        AppMenus menus(s.fixture.model, s.windows, {});
        AppModel &model = s.fixture.model;
        s.fixture.prefs.setMainWindowViewMode(MainWindowViewMode::week);
        s.windows.open(AppWindow::main);
        HostedWindow *main = s.windows.existingWindow(AppWindow::main);
        QVERIFY(QTest::qWaitForWindowActive(main));
        // The week view is already chosen: picking it again must keep its action checked instead
        // of toggling it off.
        QTest::keyClick(main, Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(s.fixture.prefs.mainWindowViewMode(), MainWindowViewMode::week);
        QVERIFY(menus.actions().action(MenuCommand::weekView)->isChecked());
        QTest::keyClick(main, Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(s.fixture.prefs.mainWindowViewMode(), MainWindowViewMode::month);
        QVERIFY(!menus.actions().action(MenuCommand::weekView)->isChecked());
        // With the day panel shown the step is one visible day.
        model.setIsDayViewPopoverVisible(true);
        const QDateTime tuesday = model.selectedDate();
        QTest::keyClick(main, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(model.selectedDate(), tuesday.addDays(-1));
        // The command's title follows the visible day as well, although the main window's mode is
        // still month.
        QCOMPARE(menus.actions().action(MenuCommand::previous)->text(), previousCommandTitle(MainWindowViewMode::day));
    }

    void debugMenuOnlyInDebugMode()
    {
        Scene s;
        AppMenus menus(s.fixture.model, s.windows, {});
        s.windows.open(AppWindow::main);
        auto *bar = s.windows.existingWindow(AppWindow::main)->findChild<QMenuBar *>();
        QVERIFY(bar);
        // Reads the bar's actions afresh on each call, as the menu comes and goes. Actions without
        // a menu are skipped before the name is read.
        auto hasDebugMenu = [bar] {
            const QList<QAction *> titles = bar->actions();
            return std::any_of(titles.begin(), titles.end(), [](QAction *title) {
                return title->menu() && title->menu()->objectName() == QLatin1String("debugMenu");
            });
        };
        QVERIFY(!hasDebugMenu());
        s.fixture.prefs.setDebugModeEnabled(true);
        QTRY_VERIFY(hasDebugMenu());
        s.fixture.prefs.setDebugModeEnabled(false);
        QTRY_VERIFY(!hasDebugMenu());
    }

    void eraseAlertsDefaultToCancel_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("Return on the first") << QStringList{"return"} << false;
        QTest::newRow("Return on the second") << QStringList{"eraseButton", "return"} << false;
        QTest::newRow("erase twice") << QStringList{"eraseButton", "eraseButton"} << true;
    }

    void eraseAlertsDefaultToCancel()
    {
        QFETCH(QStringList, answers);
        QFETCH(bool, confirmed);
        // Has to come before the confirmation, which does not return until its alerts are
        // answered.
        answerAlerts(answers);
        // With "eraseButton" then "return", the first alert is accepted and the second falls to
        // its default, so the result is false. A single "return" leaves no answer over, so that
        // row also relies on no second alert opening.
        QCOMPARE(ShellAlerts::confirmEraseAll(nullptr), confirmed);
    }
};

// A class with Q_OBJECT declared in a source file needs its generated moc file included at the end
// of that same file.
TICKWELL_TEST(WindowManagerTest)
#include "WindowManagerTest.moc"
