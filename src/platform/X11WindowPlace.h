#pragma once

#include <QRect>
#include <optional>

class QWindow;

// Where `window` shows on the screen now, as the X server places it, in the window's own
// device-independent pixels; none outside X11, or while the window is not viewable. Qt keeps a
// window's position from its last configure event, which misses a move of a window it is embedded in.
std::optional<QRect> x11WindowOnScreen(const QWindow &window);
