#pragma once

#include "prefs/MenuBarClickAction.h"

// A click on the tray icon as the tray reports it: `primary` is the activation (left click),
// `context` the right click, for which the host or Qt opens the menu itself.
enum class TrayClick { primary, context };

// What a click does.
enum class StatusItemClickEffect {
    nothing,
    showMenuAtPointer,
    toggleMainWindow,
    toggleQuickEntry,
    hideDayPanel,
    showDayPanel,
    // The day panel's click before onboarding: onboarding is shown in the main window.
    openMainWindow,
};

// The state the click is decided in.
struct StatusItemClickState {
    MenuBarClickAction action = MenuBarClickAction::statusMenu;
    bool dayPanelVisible = false;
    bool shouldShowOnboarding = false;
    // The day panel hid for losing focus so shortly before that this click is what took it away.
    bool dayPanelJustHid = false;
};

// A right click closes the day panel (the menu opens in its place); a left click acts per
// "menuBarClickAction", the status menu opening at the pointer where the host does not open it.
StatusItemClickEffect statusItemClickEffect(TrayClick click, const StatusItemClickState &state);

// "Day Panel" in the tray menu, whatever the click action: the day panel's click without its
// toggle (the menu's right click has already closed a shown panel).
StatusItemClickEffect statusMenuDayPanelEffect(const StatusItemClickState &state);
