#pragma once

#include "text/RawValueEnum.h"

// The text size of the tray item's time.
enum class MenuBarTextSize { small, normal, large };

template <>
struct RawValues<MenuBarTextSize> {
    static constexpr std::array cases{
        std::pair{MenuBarTextSize::small, "small"},
        std::pair{MenuBarTextSize::normal, "normal"},
        std::pair{MenuBarTextSize::large, "large"},
    };
};
