#pragma once

#include <QMargins>
#include <chrono>
#include <functional>
#include <optional>

class QWindow;

// The frame the window manager will put around `window`, asked of it before the window maps: a
// window placed by it shows where it stays instead of moving once framed. In the window's own
// device-independent pixels; none outside X11 or with no window manager that answers the question.
// When its answer does not come within `patience` (a window manager kept busy), the extents it gave
// the last window asked about. When it has given none yet, none, and the window is kept out of
// sight as it maps until the answer comes (a window manager kept busy maps nothing meanwhile), two
// seconds at most: `answered` is then called with it, or with the frame of the window it is asked
// over when none came, to place the window, before the window manager is asked to show it. A
// window manager that ends before it mapped the window leaves it to be mapped without it: `answered`
// is then called with no margins.
std::optional<QMargins> x11FrameExtentsBeforeMap(QWindow &window, std::chrono::milliseconds patience,
                                                 std::function<void(const QMargins &)> answered);
