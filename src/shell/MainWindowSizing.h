#pragma once

#include "prefs/MainWindowViewMode.h"

#include <QRectF>
#include <optional>

// The main window's size rules: its first size, and the frame it moves to when the view changes.
// Rectangles are in screen coordinates with y growing downwards.
namespace MainWindowSizing {

inline constexpr double dayWidth = 380;
inline constexpr double minimumWideWidth = 760;
inline constexpr double widthPerVisibleDay = 240;
inline constexpr double initialHeight = 700;

// 380 for the day view; for week and month the larger of 760 and 240 per visible day. Capped at
// the screen's available width, or at 380 without a screen.
double initialWidth(MainWindowViewMode mode, int visibleDays, std::optional<double> screenWidth);

struct ModeChange {
    MainWindowViewMode newMode;
    QRectF current;
    // The frame remembered for the new mode, if any.
    std::optional<QRectF> saved;
    // The available area of the window's screen.
    QRectF screen;
    int visibleDays = 5;
};

// A remembered frame is widened to the mode's minimum; without one the current frame takes the
// mode's standard width. Either way the horizontal centre and the top edge stay where they were
// as far as the screen allows.
QRectF frameAfterModeChange(const ModeChange &change);

// The window toggle closes only a window the user is looking at: the application active and the
// window shown, focused and not minimized. Everything else opens it.
bool toggleCloses(bool applicationActive, bool windowExists, bool visible, bool focused, bool minimized);

} // namespace MainWindowSizing
