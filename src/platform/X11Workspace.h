#pragma once

#include <QList>

class QWindow;

// Whether `window` is on the workspace the user is on (its `_NET_WM_DESKTOP` is the root window's
// `_NET_CURRENT_DESKTOP`, or every workspace). Also where either is not said: outside X11, with a
// window manager of no workspaces, or before it has put the window on one.
bool x11OnCurrentWorkspace(const QWindow &window);

// Tells the window manager that `window`, shown as one of no window, belongs with `owner` after all,
// as the toolkit would have said had it shown it so: transient for it, on its workspace, stacked
// above it. The windows asked over it meanwhile (each transient for the one it was asked over) go
// with it, each stacked above the one before. They stay where they are and get no keyboard (another
// application's window may have it). Nothing outside X11.
void x11PutWithWindow(const QWindow &window, const QWindow &owner, const QList<const QWindow *> &askedOverIt = {});

