#pragma once

class QWindow;

// Whether `window` is on the workspace the user is on (its `_NET_WM_DESKTOP` is the root window's
// `_NET_CURRENT_DESKTOP`, or every workspace). Also where either is not said: outside X11, with a
// window manager of no workspaces, or before it has put the window on one.
bool x11OnCurrentWorkspace(const QWindow &window);

