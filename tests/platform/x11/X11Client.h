#pragma once

#include <QProcess>
#include <QStringList>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

// A second X client on the test's display: another application that may hold key grabs, the
// keycodes of the current keymap, and xdotool for typing.
class X11Client
{
public:
    X11Client() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_symbols = xcb_key_symbols_alloc(m_connection);
    }
    ~X11Client()
    {
        if (m_symbols)
            xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_connection);
    }
    X11Client(const X11Client &) = delete;
    X11Client &operator=(const X11Client &) = delete;

    bool isConnected() const { return m_symbols != nullptr; }
    xcb_window_t root() const { return m_root; }

    // The first keycode that types the symbol (an X keysym, e.g. 0x74 for "t").
    quint32 keyCode(xcb_keysym_t symbol) const
    {
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(m_symbols, symbol);
        const quint32 code = codes ? codes[0] : 0;
        std::free(codes);
        return code;
    }

    // Whether the server accepted a passive grab of the key with exactly these modifier bits.
    bool grab(quint32 keyCode, quint16 modifiers)
    {
        const auto cookie = xcb_grab_key_checked(m_connection, 1, m_root, modifiers, xcb_keycode_t(keyCode),
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_generic_error_t *error = xcb_request_check(m_connection, cookie);
        std::free(error);
        return error == nullptr;
    }
    // Returns once the server has released the grab: a grab by another connection right after must
    // not find it still held.
    void ungrab(quint32 keyCode, quint16 modifiers)
    {
        std::free(xcb_request_check(m_connection,
                                    xcb_ungrab_key_checked(m_connection, xcb_keycode_t(keyCode), m_root, modifiers)));
    }

    // Runs xdotool with the arguments; true when it ended with status 0.
    static bool xdotool(const QStringList &arguments)
    {
        return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    xcb_key_symbols_t *m_symbols = nullptr;
};
