#pragma once

#include "MenuCommand.h"
#include "prefs/MainWindowViewMode.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <optional>

// One row of a menu: a command, or a separator when it has none.
struct MenuRow {
    std::optional<MenuCommand> command;
    QString title;
    QKeySequence shortcut;
    bool checkable = false;
    bool checked = false;
    bool enabled = true;

    bool isSeparator() const { return !command; }
    bool operator==(const MenuRow &) const = default;
};

struct MenuSection {
    QString objectName;
    QString title;
    QList<MenuRow> rows;
    bool operator==(const MenuSection &) const = default;
};

// The values the menus follow.
struct MenuBarState {
    bool alwaysPreferQuickEntry = false;
    MainWindowViewMode viewMode = MainWindowViewMode::day;
    bool dayPanelVisible = false;
    bool debugModeEnabled = false;
    bool hasRunningEntry = false;
    // Whether this build can check for updates.
    bool offersUpdateCheck = false;

    bool operator==(const MenuBarState &) const = default;

    // Previous and next step by day while the day panel shows, else by the view.
    MainWindowViewMode stepMode() const { return dayPanelVisible ? MainWindowViewMode::day : viewMode; }
};

// The menus of the menu bar in their order: the application menu (titled with the display name),
// tracking, view, help and, in debug mode, debug. Shortcuts use Ctrl where other desktops use
// Command; previous and next are Alt+Left and Alt+Right, since Ctrl+Alt+arrows switch workspaces.
QList<MenuSection> menuBarContent(const MenuBarState &state);
