#include "DesktopCompositor.h"

#include "X11Connection.h"

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

namespace DesktopCompositor {

bool isRunning()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform.startsWith(QLatin1String("wayland")))
        return true;
    const auto x11 = X11Connection::current();
    if (!x11)
        return false;
    const xcb_atom_t selection = x11->atom("_NET_WM_CM_S0");
    if (selection == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(x11->connection, xcb_get_selection_owner(x11->connection, selection), nullptr),
        &std::free);
    return reply && reply->owner != XCB_WINDOW_NONE;
}

} // namespace DesktopCompositor
