/*
 * The tray counts as running while some client owns its selection.
 */
#include "X11SystemTray.h"

#include "X11Connection.h"

namespace X11SystemTray {

bool isRunning()
{
    const auto x11 = X11Connection::current();
    return x11 && x11->hasSelectionOwner(selection);
}

} // namespace X11SystemTray
