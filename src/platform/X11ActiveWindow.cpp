/*
 * Reads the active window from a property of the root window and asks for a change by a client
 * message, both on the toolkit's own connection. Reading waits for the server's reply; activating
 * returns without waiting for the window manager to act.
 */
#include "X11ActiveWindow.h"

#include "X11Connection.h"

#include <cstdlib>
#include <memory>

namespace {

constexpr auto activeWindowName = "_NET_ACTIVE_WINDOW";

} // namespace

namespace X11ActiveWindow {

std::optional<quint32> current()
{
    const auto x11 = X11Connection::current();
    if (!x11)
        return std::nullopt;
    const xcb_atom_t atom = x11->atom(activeWindowName);
    if (atom == XCB_ATOM_NONE)
        return std::nullopt;
    // The length counts 32-bit units, so 1 asks for a single window id.
    const auto cookie = xcb_get_property(x11->connection, 0, x11->root, atom, XCB_ATOM_WINDOW, 0, 1);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(x11->connection, cookie, nullptr), &std::free);
    // A property that is missing or of another type comes back with an empty value, which must not
    // be dereferenced.
    if (!reply || xcb_get_property_value_length(reply.get()) < int(sizeof(xcb_window_t)))
        return std::nullopt;
    const xcb_window_t window = *static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
    if (window == XCB_WINDOW_NONE)
        return std::nullopt;
    return window;
}

void activate(quint32 window)
{
    const auto x11 = X11Connection::current();
    if (!x11)
        return;
    // From a pager: window managers honour it without focus-stealing checks.
    x11->sendToWindowManager(window, x11->atom(activeWindowName), {2, XCB_CURRENT_TIME});
}

} // namespace X11ActiveWindow
