/*
 * Builds the whole menu bar as plain data from a MenuBarState. Each menu has its own builder,
 * which puts commands, titles and shortcuts into rows, and menuBarContent joins the results in
 * order. Nothing here runs a command or keeps anything between calls. Rows and sections can be
 * compared, so a caller can build the content again after a state change and tell whether it
 * differs.
 */
#include "MenuBarContent.h"

#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"

namespace {

// The row keeps the defaults of MenuRow, enabled and not checkable; callers that need something
// else change it afterwards.
MenuRow item(MenuCommand command, const QString &title, const QKeySequence &shortcut = {})
{
    return {command, title, shortcut};
}

// A default row has no command, and that alone makes isSeparator true.
MenuRow separator()
{
    return {};
}

// The tick follows viewMode, not stepMode: with the month view and the day panel open, month stays
// ticked although previous and next move by day.
MenuRow viewItem(MenuCommand command, const QString &key, MainWindowViewMode mode, const MenuBarState &state,
                 Qt::Key digit)
{
    MenuRow row = item(command, localizedText(key), QKeySequence(Qt::CTRL | digit));
    row.checkable = true;
    row.checked = state.viewMode == mode;
    return row;
}

MenuSection applicationMenu(const MenuBarState &state)
{
    const QStringList name{appDisplayName()};
    MenuSection menu{QStringLiteral("applicationMenu"), appDisplayName(), {}};
    menu.rows << item(MenuCommand::settings, localizedText(QStringLiteral("commands.settings")),
                      QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // Without an update check the row is left out, not disabled. The separator that follows is
    // added either way, so settings and about stay apart.
    if (state.offersUpdateCheck)
        menu.rows << item(MenuCommand::checkForUpdates, localizedText(QStringLiteral("commands.check_for_updates")));
    menu.rows << separator() << item(MenuCommand::about, localizedText(QStringLiteral("menu.about"), name))
              << separator()
              << item(MenuCommand::quit, localizedText(QStringLiteral("menu.quit"), name),
                      QKeySequence(Qt::CTRL | Qt::Key_Q));
    return menu;
}

MenuSection trackingMenu(const MenuBarState &state)
{
    const QKeySequence plain(Qt::CTRL | Qt::Key_N);
    const QKeySequence shifted(Qt::CTRL | Qt::SHIFT | Qt::Key_N);
    // One flag swaps both the shortcuts and the order, so each of the two shortcuts belongs to
    // exactly one row. With the flag set, quick entry has Ctrl+N and new entry Ctrl+Shift+N.
    const bool quickFirst = state.alwaysPreferQuickEntry;
    const MenuRow newEntry =
        item(MenuCommand::newEntry, localizedText(QStringLiteral("commands.new_entry")), quickFirst ? shifted : plain);
    const MenuRow quickEntry = item(MenuCommand::quickEntry, localizedText(QStringLiteral("commands.quick_entry")),
                                    quickFirst ? plain : shifted);
    // The item on Ctrl+N comes first.
    return {QStringLiteral("trackingMenu"), localizedText(QStringLiteral("commands.tracking")),
            quickFirst ? QList{quickEntry, newEntry} : QList{newEntry, quickEntry}};
}

MenuSection viewMenu(const MenuBarState &state)
{
    // MenuCommandRunner::step switches on the same value, so the titles of previous and next match
    // what the commands do. With the week view and the day panel open, both speak of a day.
    const MainWindowViewMode step = state.stepMode();
    return {
        QStringLiteral("viewMenu"),
        localizedText(QStringLiteral("commands.view_menu")),
        {viewItem(MenuCommand::dayView, textKey("commands.day_view"), MainWindowViewMode::day, state, Qt::Key_1),
         viewItem(MenuCommand::weekView, textKey("commands.week_view"), MainWindowViewMode::week, state, Qt::Key_2),
         viewItem(MenuCommand::monthView, textKey("commands.month_view"), MainWindowViewMode::month, state, Qt::Key_3),
         separator(),
         item(MenuCommand::today, localizedText(QStringLiteral("common.today")), QKeySequence(Qt::CTRL | Qt::Key_T)),
         item(MenuCommand::previous, previousCommandTitle(step), QKeySequence(Qt::ALT | Qt::Key_Left)),
         item(MenuCommand::next, nextCommandTitle(step), QKeySequence(Qt::ALT | Qt::Key_Right))}};
}

MenuSection helpMenu()
{
    // The first text is the section's objectName, which stays the same in every language, unlike
    // the localized title beside it.
    return {QStringLiteral("helpMenu"),
            localizedText(QStringLiteral("commands.help_menu")),
            {item(MenuCommand::help, localizedText(QStringLiteral("commands.help"), {appDisplayName()}),
                  QKeySequence(Qt::Key_F1)),
             separator(), item(MenuCommand::whatsNew, localizedText(QStringLiteral("commands.whats_new")))}};
}

MenuSection debugMenu(const MenuBarState &state)
{
    // Debug rows are built without a shortcut, so none of these commands can be set off by a key
    // combination assigned here.
    auto debugItem = [](MenuCommand command, const QString &key) { return item(command, localizedText(key)); };
    MenuRow idle = debugItem(MenuCommand::simulateIdle, textKey("commands.debug.simulate_idle"));
    MenuRow sleep = debugItem(MenuCommand::simulateSleepReturn, textKey("commands.debug.simulate_sleep_return"));
    // Must come before the list below, which takes copies of both rows; a later change to idle or
    // sleep would not reach the menu. Without a running entry both rows stay visible but disabled.
    idle.enabled = sleep.enabled = state.hasRunningEntry;
    return {QStringLiteral("debugMenu"),
            localizedText(QStringLiteral("commands.debug")),
            {debugItem(MenuCommand::recovery, textKey("recovery.title")), separator(), idle, sleep, separator(),
             debugItem(MenuCommand::resetAppearance, textKey("commands.debug.reset_appearance")),
             debugItem(MenuCommand::resetTheming, textKey("commands.debug.reset_theming")),
             debugItem(MenuCommand::resetGeneral, textKey("commands.debug.reset_general")),
             debugItem(MenuCommand::resetGoal, textKey("commands.debug.reset_goal")),
             debugItem(MenuCommand::resetWorkFromHomeNetworks, textKey("commands.debug.reset_wfh_networks")),
             separator(), debugItem(MenuCommand::reopenOnboarding, textKey("commands.debug.reopen_onboarding")),
             debugItem(MenuCommand::createDemoProfile, textKey("commands.debug.create_demo_profile")),
             debugItem(MenuCommand::createStressTestProfile, textKey("commands.debug.create_stress_test_profile")),
             separator(), debugItem(MenuCommand::eraseAll, textKey("commands.debug.erase_all"))}};
}

} // namespace

QList<MenuSection> menuBarContent(const MenuBarState &state)
{
    QList<MenuSection> menus{applicationMenu(state), trackingMenu(state), viewMenu(state), helpMenu()};
    // Debug goes last, so the other four menus keep their positions when debug mode is switched on
    // or off.
    if (state.debugModeEnabled)
        menus << debugMenu(state);
    return menus;
}
