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
    const auto cookie = xcb_get_property(x11->connection, 0, x11->root, atom, XCB_ATOM_WINDOW, 0, 1);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(x11->connection, cookie, nullptr), &std::free);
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
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = x11->atom(activeWindowName);
    message.data.data32[0] = 2; // from a pager: window managers honour it without focus-stealing checks
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(x11->connection, 0, x11->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(x11->connection);
}

} // namespace X11ActiveWindow
