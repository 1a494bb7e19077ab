#pragma once

#include "MenuBarContent.h"

#include <functional>

class AppModel;
class ShellWindowing;

// Carries out the menu commands on the model and the windows. What needs a dialog or the
// application object comes in as a hook; a command whose hook is missing does nothing.
class MenuCommandRunner
{
public:
    struct Hooks {
        // True only when the user confirmed erasing everything, twice.
        std::function<bool()> confirmEraseAll;
        std::function<void()> showAbout;
        std::function<void()> quit;
        std::function<void()> checkForUpdates;
    };

    MenuCommandRunner(AppModel &model, ShellWindowing &windows, Hooks hooks);

    // The values the menus show now.
    MenuBarState state() const;
    void perform(MenuCommand command);

private:
    void newEntry();
    void quickEntry();
    void step(int direction);
    void resetTheming();
    void resetGoal();

    AppModel &m_model;
    ShellWindowing &m_windows;
    Hooks m_hooks;
};
