#pragma once

#include <QtGlobal>
#include <optional>

// The window manager's active window on X11 (`_NET_ACTIVE_WINDOW` of the root window), so a panel
// can give the focus back to the window that had it. Outside X11 there is none and activating does
// nothing: on Wayland the compositor decides. Best effort: a window manager may refuse.
namespace X11ActiveWindow {

std::optional<quint32> current();
// Asks the window manager to activate the window, as a pager would.
void activate(quint32 window);

} // namespace X11ActiveWindow
