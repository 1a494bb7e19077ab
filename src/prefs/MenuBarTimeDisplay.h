#pragma once

#include "text/RawValueEnum.h"

// What the menu-bar item shows beside the ring while a timer runs.
enum class MenuBarTimeDisplay { none, total, currentActivity };

template <>
struct RawValues<MenuBarTimeDisplay> {
    static constexpr std::array cases{
        std::pair{MenuBarTimeDisplay::none, "none"},
        std::pair{MenuBarTimeDisplay::total, "total"},
        std::pair{MenuBarTimeDisplay::currentActivity, "currentActivity"},
    };
};

QString title(MenuBarTimeDisplay display);
