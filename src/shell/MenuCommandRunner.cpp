/*
 * Gathers the state the menus are built from and carries out the commands their rows name. A
 * command ends in the preferences, the model, the windows or one of the hooks given at
 * construction. Previous and next call state() again when they run, so they go by the values of
 * that moment and not by those the menu was last built with.
 */
#include "MenuCommandRunner.h"

#include "ShellWindowing.h"
#include "core/AppModel.h"
#include "core/QuickEntryPanelControlling.h"
#include "core/StoreCaches.h"

MenuCommandRunner::MenuCommandRunner(AppModel &model, ShellWindowing &windows, Hooks hooks)
    : m_model(model), m_windows(windows), m_hooks(std::move(hooks))
{
}

// Reads everything anew and stores nothing, so a caller has to ask again after a change to see it.
MenuBarState MenuCommandRunner::state() const
{
    const Preferences &prefs = m_model.prefs();
    MenuBarState state;
    state.alwaysPreferQuickEntry = prefs.alwaysPreferQuickEntry();
    state.viewMode = prefs.mainWindowViewMode();
    state.dayPanelVisible = m_model.isDayViewPopoverVisible();
    state.debugModeEnabled = prefs.debugModeEnabled();
    state.hasRunningEntry = m_model.caches().runningEntry() != nullptr;
    // The hook's presence is what makes the menu offer the check; without one, the row does not
    // appear.
    state.offersUpdateCheck = bool(m_hooks.checkForUpdates);
    return state;
}

void MenuCommandRunner::perform(MenuCommand command)
{
    Preferences &prefs = m_model.prefs();
    // Calling an empty std::function throws std::bad_function_call, so a command whose hook was
    // not set does nothing instead.
    auto call = [](const std::function<void()> &hook) {
        if (hook)
            hook();
    };
    switch (command) {
    case MenuCommand::settings:
        return m_windows.open(AppWindow::settings);
    case MenuCommand::checkForUpdates:
        return call(m_hooks.checkForUpdates);
    case MenuCommand::about:
        return call(m_hooks.showAbout);
    case MenuCommand::quit:
        return call(m_hooks.quit);
    case MenuCommand::newEntry:
        return newEntry();
    case MenuCommand::quickEntry:
        return quickEntry();
    case MenuCommand::dayView:
        return prefs.setMainWindowViewMode(MainWindowViewMode::day);
    case MenuCommand::weekView:
        return prefs.setMainWindowViewMode(MainWindowViewMode::week);
    case MenuCommand::monthView:
        return prefs.setMainWindowViewMode(MainWindowViewMode::month);
    case MenuCommand::today:
        return m_model.goToToday();
    case MenuCommand::previous:
        return step(-1);
    case MenuCommand::next:
        return step(1);
    case MenuCommand::help:
        return m_windows.open(AppWindow::help);
    case MenuCommand::whatsNew:
        return m_windows.openWhatsNew(std::nullopt);
    case MenuCommand::recovery:
        // The debug menu is shown in debug mode only, but the mode is tested again here, so the
        // command has no effect if it arrives after the mode was switched off. Unit test runs
        // never open this window.
        if (prefs.debugModeEnabled() && !isRunningUnitTests(m_model.launch()))
            m_windows.open(AppWindow::recovery);
        return;
    case MenuCommand::simulateIdle:
        return m_model.simulateIdle();
    case MenuCommand::simulateSleepReturn:
        return m_model.simulateSleepReturn();
    case MenuCommand::resetAppearance:
        return prefs.resetAppearanceSettings();
    case MenuCommand::resetTheming:
        return resetTheming();
    case MenuCommand::resetGeneral:
        return prefs.resetGeneralSettings();
    case MenuCommand::resetGoal:
        return resetGoal();
    case MenuCommand::resetWorkFromHomeNetworks:
        return prefs.setOfficeSSIDs({});
    case MenuCommand::reopenOnboarding:
        // Set before the window is opened, so the flag is already in place when the main window
        // comes up.
        m_model.setIsReopeningOnboarding(true);
        return m_windows.open(AppWindow::main);
    case MenuCommand::createDemoProfile:
        return m_model.createDemoProfile();
    case MenuCommand::createStressTestProfile:
        return m_model.createStressTestProfile();
    case MenuCommand::eraseAll:
        // A missing hook counts as a refusal: without a confirmation nothing is erased.
        if (m_hooks.confirmEraseAll && m_hooks.confirmEraseAll())
            m_model.eraseAllData();
        return;
    }
}

void MenuCommandRunner::newEntry()
{
    // The main window's day view sees the flag, clears it and opens the editor.
    m_model.setPendingNewEntry(true);
    // Comes after the flag, so a window that opens during this call already finds it set.
    m_windows.open(AppWindow::main);
}

void MenuCommandRunner::quickEntry()
{
    // Without the preference the command is a toggle; with it the command ends by showing the
    // panel, even if one was already open.
    if (!m_model.prefs().alwaysPreferQuickEntry())
        return m_model.toggleQuickEntry();
    // Always a fresh panel on the selected day.
    QuickEntryPanelControlling *panel = m_model.services().quickPanel;
    // The panel service may be absent, in which case the command does nothing.
    if (!panel)
        return;
    // An open panel is closed first, so that show starts over instead of meeting one still in use.
    if (panel->isOpen())
        panel->close(false);
    panel->show({}, std::nullopt);
}

void MenuCommandRunner::step(int direction)
{
    // The direction is -1 or 1. A week step moves the selected day by seven days and so keeps its
    // weekday; a month step uses only the sign.
    switch (state().stepMode()) {
    case MainWindowViewMode::day:
        return m_model.stepSelectedDaySkippingHidden(direction);
    case MainWindowViewMode::week:
        return m_model.shiftSelectedDay(7 * direction);
    case MainWindowViewMode::month:
        return direction < 0 ? m_model.showPreviousMonth() : m_model.showNextMonth();
    }
}

// Sets each value by itself, so a theming preference added later keeps its value on reset until it
// gets a line here.
void MenuCommandRunner::resetTheming()
{
    Preferences &prefs = m_model.prefs();
    prefs.setAppearance(AppAppearance::light);
    prefs.setAccentChoice(ThemeAccent::navy);
    prefs.setFontChoice(ThemeFont::system);
    prefs.setAccentHeader(true);
    prefs.setTextScale(1.0);
    prefs.setEnableGlassEffects(true);
}

// Reaches further than the goal: the inactivity reminder, the hidden weekdays and the hours of the
// week view are set back too.
void MenuCommandRunner::resetGoal()
{
    Preferences &prefs = m_model.prefs();
    prefs.inactivityReminder().resetToDefaults();
    prefs.setGoalMode(GoalMode::none);
    prefs.setWeeklyGoalHours(38.0);
    prefs.setWorkDaysPerWeek(5);
    prefs.setWeeklyOnlyWorkedDays(true);
    prefs.setHiddenWeekdays({1, 7});
    prefs.setWeekViewHours({8, 18});
}
