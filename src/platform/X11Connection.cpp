/*
 * Borrows the toolkit's xcb connection together with the root window of the first screen, and
 * offers small queries and a message to the window manager on top. Each query blocks for a round
 * trip to the server, and a failed reply turns into "none" or false rather than an error.
 */
#include "X11Connection.h"

#include "DesktopSession.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <qguiapplication_platform.h>

std::optional<X11Connection> X11Connection::current()
{
    const auto *x11 = DesktopSession::isX11() ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *xcb = x11 ? x11->connection() : nullptr;
    if (!xcb)
        return std::nullopt;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data;
    if (!screen)
        return std::nullopt;
    return X11Connection{xcb, screen->root};
}

xcb_atom_t X11Connection::atom(const char *name) const
{
    // The 0 lets the server create a name it does not know yet, so XCB_ATOM_NONE here means that
    // the request failed.
    const auto cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool X11Connection::hasSelectionOwner(const char *selection) const
{
    const xcb_atom_t name = atom(selection);
    if (name == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, name), nullptr), &std::free);
    return reply && reply->owner != XCB_WINDOW_NONE;
}

xcb_window_t X11Connection::inputFocus() const
{
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
    return reply ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
}

bool X11Connection::inputFocusWithAnotherClient() const
{
    const xcb_window_t focus = inputFocus();
    // Neither value is a window id, so neither can be traced to a client.
    if (focus == XCB_WINDOW_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return false;
    // The server makes every id a client allocates from the base it gave that client.
    const xcb_setup_t *setup = xcb_get_setup(connection);
    // With base 0x4600000 and mask 0x1fffff, focus 0x4600007 reduces to the base and is this
    // connection's own; 0x3c00005 reduces to 0x3c00000 and belongs to another client.
    return (focus & ~setup->resource_id_mask) != setup->resource_id_base;
}

void X11Connection::sendToWindowManager(xcb_window_t window, xcb_atom_t type, std::initializer_list<uint32_t> data) const
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    // A message holds five values: further ones are dropped, and those not given stay zero from
    // the initialisation above.
    std::copy_n(data.begin(), std::min<std::size_t>(data.size(), 5), message.data.data32);
    // Sent to the root window with these masks, the event reaches the clients that selected them
    // there, as a window manager does; `window` only names the subject.
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    // No reply is awaited that would push the request out, so it could otherwise linger in xcb's
    // buffer.
    xcb_flush(connection);
}
