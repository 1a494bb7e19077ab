/*
 * Ties each tray click action to the text that Preferences stores for it. After a text is changed,
 * a choice saved under the old one reads as the default.
 */
#pragma once

#include "text/RawValueEnum.h"

// What a click on the tray icon opens.
enum class MenuBarClickAction { statusMenu, mainWindow, quickEntry, dayViewPopover };

template <>
struct RawValues<MenuBarClickAction> {
    static constexpr std::array cases{
        std::pair{MenuBarClickAction::statusMenu, "statusMenu"},
        std::pair{MenuBarClickAction::mainWindow, "mainWindow"},
        std::pair{MenuBarClickAction::quickEntry, "quickEntry"},
        std::pair{MenuBarClickAction::dayViewPopover, "dayViewPopover"},
    };
};

QString title(MenuBarClickAction action);
