#pragma once

#include "text/RawValueEnum.h"

// The windows a quick command opens or closes; the first four windows of the window manager, in
// the same order.
enum class QuickCommandWindow { main, projects, stats, settings };

template <>
struct RawValues<QuickCommandWindow> {
    static constexpr std::array cases{
        std::pair{QuickCommandWindow::main, "main"},
        std::pair{QuickCommandWindow::projects, "projects"},
        std::pair{QuickCommandWindow::stats, "stats"},
        std::pair{QuickCommandWindow::settings, "settings"},
    };
};
