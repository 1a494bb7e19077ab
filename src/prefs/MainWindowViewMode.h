/*
 * Lists the views of the main window with their texts. Preferences stores these texts and the
 * command titles build translation keys from them, so changing one affects both.
 */
#pragma once

#include "text/RawValueEnum.h"

enum class MainWindowViewMode { day, week, month };

template <>
struct RawValues<MainWindowViewMode> {
    static constexpr std::array cases{
        std::pair{MainWindowViewMode::day, "day"},
        std::pair{MainWindowViewMode::week, "week"},
        std::pair{MainWindowViewMode::month, "month"},
    };
};

QString commandTitle(MainWindowViewMode mode);
QString showCommandTitle(MainWindowViewMode mode);
QString previousCommandTitle(MainWindowViewMode mode);
QString nextCommandTitle(MainWindowViewMode mode);
