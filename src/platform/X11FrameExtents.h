#pragma once

#include <QMargins>
#include <chrono>
#include <optional>

class QWindow;

// The frame the window manager will put around `window`, asked of it before the window maps: a
// window placed by it shows where it stays instead of moving once framed. In the window's own
// device-independent pixels; none outside X11 or with no window manager that answers the question.
// When its answer does not come within `patience` (a window manager kept busy), the extents it gave
// the last window asked about, if any.
std::optional<QMargins> x11FrameExtentsBeforeMap(const QWindow &window, std::chrono::milliseconds patience);
