#pragma once

#include "prefs/MainWindowViewMode.h"

#include <optional>

// What an arrow key on a focused segment of the view-mode picker does: the mode to select (always
// written, even unchanged) and, when the move lands on the selected mode, where focus goes.
struct ModePickerMove {
    MainWindowViewMode selection;
    std::optional<MainWindowViewMode> focus;
    bool operator==(const ModePickerMove &) const = default;
};

// Moves from the focused segment by `offset`, clamped to day … month (no wrap-around).
ModePickerMove modePickerMove(MainWindowViewMode focused, int offset, MainWindowViewMode selection);
