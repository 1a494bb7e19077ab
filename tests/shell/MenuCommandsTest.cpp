/*
 * Checks what the menus contain for a given state and what their commands do to the application
 * model. The content tests fill a MenuBarState, build the menus from it and look rows up by
 * command, with no model involved. The command tests build a Scene, run commands through its
 * runner and read the effect from the model, the preferences, the panel or the recorded windows.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "RecordingShellWindows.h"
#include "TestRegistry.h"
#include "shell/MenuBarContent.h"
#include "shell/MenuCommandRunner.h"

#include <QTest>

namespace {

const QDateTime tuesdayNoon = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

// Keeps the menu's order and skips rows that carry no command.
QList<MenuCommand> commandsOf(const MenuSection &section)
{
    QList<MenuCommand> commands;
    for (const MenuRow &row : section.rows) {
        if (row.command)
            commands << *row.command;
    }
    return commands;
}

// The result points into the given menus, so they must outlive its use. A command found in no
// section gives an empty row instead of a crash.
const MenuRow &rowOf(const QList<MenuSection> &menus, MenuCommand command)
{
    for (const MenuSection &section : menus) {
        for (const MenuRow &row : section.rows) {
            if (row.command == command)
                return row;
        }
    }
    static const MenuRow none;
    return none;
}

struct Scene {
    // The scene owns the runner, and calling this again replaces it, which ends the life of a
    // reference returned earlier.
    MenuCommandRunner &make(MenuCommandRunner::Hooks hooks = {})
    {
        runner = std::make_unique<MenuCommandRunner>(fixture.model, windows, std::move(hooks));
        return *runner;
    }

    // The order of these members matters. The windows are built from the fixture's log, and the
    // runner, made on the fixture's model and the windows, is destroyed before both.
    FixedClock clock{tuesdayNoon};
    AppModelFixture fixture;
    RecordingShellWindows windows{fixture.services.log};
    std::unique_ptr<MenuCommandRunner> runner;
};

} // namespace

// What the menus show for the values they follow, and what the commands do.
class MenuCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void trackingMenuPutsCtrlNFirst_data()
    {
        QTest::addColumn<bool>("preferQuickEntry");
        QTest::addColumn<int>("first");
        QTest::newRow("new entry first") << false << int(MenuCommand::newEntry);
        QTest::newRow("quick entry first") << true << int(MenuCommand::quickEntry);
    }

    void trackingMenuPutsCtrlNFirst()
    {
        QFETCH(bool, preferQuickEntry);
        QFETCH(int, first);
        MenuBarState state;
        state.alwaysPreferQuickEntry = preferQuickEntry;
        const QList<MenuSection> menus = menuBarContent(state);
        const MenuSection &tracking = menus.at(1);
        // The shortcuts stay with the positions, Ctrl+N on the first row and Ctrl+Shift+N on the
        // last, while the preference decides which command comes first.
        QCOMPARE(tracking.rows.first().command, std::optional(MenuCommand(first)));
        QCOMPARE(tracking.rows.first().shortcut, QKeySequence(Qt::CTRL | Qt::Key_N));
        QCOMPARE(tracking.rows.last().shortcut, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    }

    void menusFollowTheirValues()
    {
        MenuBarState state;
        state.viewMode = MainWindowViewMode::month;
        QList<MenuSection> menus = menuBarContent(state);
        QCOMPARE(menus.size(), 4);
        QVERIFY(rowOf(menus, MenuCommand::monthView).checked);
        QVERIFY(!rowOf(menus, MenuCommand::weekView).checked);
        // Comparing with the title function instead of fixed words leaves the wording free to
        // change.
        QCOMPARE(rowOf(menus, MenuCommand::previous).title, previousCommandTitle(MainWindowViewMode::month));
        // The update item only where a check exists.
        QVERIFY(!commandsOf(menus.first()).contains(MenuCommand::checkForUpdates));

        state.dayPanelVisible = true;
        state.debugModeEnabled = true;
        state.offersUpdateCheck = true;
        menus = menuBarContent(state);
        // The view mode is still month, yet the title is the one for a day: a visible day panel
        // takes precedence.
        QCOMPARE(rowOf(menus, MenuCommand::next).title, nextCommandTitle(MainWindowViewMode::day));
        // Debug mode adds a fifth menu behind the usual four, so the positions of the others do
        // not move.
        QCOMPARE(menus.size(), 5);
        QCOMPARE(menus.last().objectName, QStringLiteral("debugMenu"));
        // The simulations need a running entry: without one the row is there but disabled.
        QVERIFY(!rowOf(menus, MenuCommand::simulateIdle).enabled);
        QVERIFY(commandsOf(menus.first()).contains(MenuCommand::checkForUpdates));
        state.hasRunningEntry = true;
        // The temporary menus live until the end of this statement, just long enough for the row
        // that points into them.
        QVERIFY(rowOf(menuBarContent(state), MenuCommand::simulateSleepReturn).enabled);
    }

    void quickEntryCommand()
    {
        Scene s;
        MenuCommandRunner &runner = s.make();
        auto &panel = s.fixture.services.panel;
        // Toggling: a second press closes the panel.
        s.fixture.prefs.setAlwaysPreferQuickEntry(false);
        runner.perform(MenuCommand::quickEntry);
        QCOMPARE(panel.shows, 1);
        runner.perform(MenuCommand::quickEntry);
        QVERIFY(!panel.open);
        // Preferring quick entry: always a fresh panel.
        s.fixture.prefs.setAlwaysPreferQuickEntry(true);
        runner.perform(MenuCommand::quickEntry);
        runner.perform(MenuCommand::quickEntry);
        QVERIFY(panel.open);
        // One showing from the toggling part and one for each of the two presses here make 3. Had
        // the second press toggled, the count would be 2 and the panel closed.
        QCOMPARE(panel.shows, 3);
    }

    void newEntryOpensTheMainWindowWithTheFlag()
    {
        Scene s;
        s.make().perform(MenuCommand::newEntry);
        QVERIFY(s.fixture.model.pendingNewEntry());
        QVERIFY(s.windows.isVisible(AppWindow::main));
    }

    void previousAndNextStepByTheShownView()
    {
        Scene s;
        MenuCommandRunner &runner = s.make();
        AppModel &model = s.fixture.model;
        s.fixture.prefs.setMainWindowViewMode(MainWindowViewMode::week);
        const QDateTime start = model.selectedDate();
        runner.perform(MenuCommand::next);
        // A week's step is 7 days from the start. The single day back below then leaves 7 - 1 = 6.
        QCOMPARE(model.selectedDate(), start.addDays(7));
        // With the day panel shown, one visible day, whatever the view.
        s.fixture.prefs.setMainWindowViewMode(MainWindowViewMode::month);
        model.setIsDayViewPopoverVisible(true);
        runner.perform(MenuCommand::previous);
        QCOMPARE(model.selectedDate(), start.addDays(6));
        // Hiding the panel puts the month view set above back in charge, so the next step moves
        // the displayed month.
        model.setIsDayViewPopoverVisible(false);
        const Month month = model.displayedMonth();
        runner.perform(MenuCommand::next);
        QVERIFY(model.displayedMonth().start > month.start);
    }

    void eraseAllNeedsConfirmation()
    {
        Scene s;
        int asked = 0;
        MenuCommandRunner::Hooks hooks;
        // The hook counts the question and declines it. The count shows that the command did ask,
        // and the model that a refusal erases nothing.
        hooks.confirmEraseAll = [&asked] {
            ++asked;
            return false;
        };
        s.make(std::move(hooks)).perform(MenuCommand::eraseAll);
        QCOMPARE(asked, 1);
        QVERIFY(!s.fixture.model.hasErasedAllData());
    }

    void resetGoal()
    {
        Scene s;
        Preferences &prefs = s.fixture.prefs;
        // The values start away from what the reset gives, so the checks cannot pass on a command
        // that does nothing: 20 hours must become 38, and hidden weekday 2 must give way to 1 and
        // 7.
        prefs.setGoalMode(GoalMode::weekly);
        prefs.setWeeklyGoalHours(20);
        prefs.setHiddenWeekdays({2});
        s.make().perform(MenuCommand::resetGoal);
        QCOMPARE(prefs.goalMode(), GoalMode::none);
        QCOMPARE(prefs.weeklyGoalHours(), 38.0);
        QCOMPARE(prefs.hiddenWeekdays(), (QSet<int>{1, 7}));
        QCOMPARE(prefs.weekViewHours(), (WeekViewHours{8, 18}));
    }
};

TICKWELL_TEST(MenuCommandsTest)
#include "MenuCommandsTest.moc"
