#pragma once

#include <QtGlobal>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

// A window of another application on the test's X server, on a connection of its own: for the
// application under test, the focus going to it is the user switching to another application.
class ForeignXWindow final
{
public:
    ForeignXWindow() : m_connection(xcb_connect(nullptr, nullptr))
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_root = screen->root;
        m_window = xcb_generate_id(m_connection);
        const quint32 values[] = {screen->white_pixel};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_root, 40, 400, 300, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
        const char title[] = "Another application";
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            sizeof title - 1, title);
        xcb_map_window(m_connection, m_window);
        m_activeWindow = atom("_NET_ACTIVE_WINDOW");
        xcb_flush(m_connection);
    }
    ~ForeignXWindow()
    {
        xcb_destroy_window(m_connection, m_window);
        xcb_disconnect(m_connection);
    }
    ForeignXWindow(const ForeignXWindow &) = delete;
    ForeignXWindow &operator=(const ForeignXWindow &) = delete;

    quint32 id() const { return m_window; }

    // Asks the window manager to focus it, as a taskbar does when the user picks it.
    void activate()
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = m_window;
        message.type = m_activeWindow;
        message.data.data32[0] = 2; // from a pager: the user's own choice
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(m_connection);
    }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, quint16(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    xcb_window_t m_window = 0;
    xcb_atom_t m_activeWindow = XCB_ATOM_NONE;
};
