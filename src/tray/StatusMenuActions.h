#pragma once

#include <functional>

// What the tray menu's fixed rows do; the application binds them to its windows and commands (the
// tray's controller binds "Day Panel" to its day panel). A row whose action is missing is left out.
struct StatusMenuActions {
    std::function<void()> openMainWindow;
    std::function<void()> quickEntry;
    std::function<void()> dayPanel;
    std::function<void()> openProjects;
    std::function<void()> openStatistics;
    std::function<void()> openSettings;
    std::function<void()> checkForUpdates;
    std::function<void()> about;
    std::function<void()> quit;
};
