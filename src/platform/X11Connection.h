#pragma once

#include <initializer_list>
#include <optional>
#include <xcb/xcb.h>

// Qt's own connection to the X server and the first screen's root window; none outside X11.
struct X11Connection {
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;

    static std::optional<X11Connection> current();
    // XCB_ATOM_NONE when the server does not answer.
    xcb_atom_t atom(const char *name) const;
    // Whether a client owns the selection (a manager such as a tray or a compositor runs).
    bool hasSelectionOwner(const char *selection) const;
    // The window that has the keyboard focus on the server, once it has handled every request sent
    // before; XCB_WINDOW_NONE when none has it or the server does not answer.
    xcb_window_t inputFocus() const;
    // Whether the server gives the keyboard to a window another client made (another application's
    // or the window manager's); not when none has it or it follows the pointer.
    bool inputFocusWithAnotherClient() const;
    // Sends a client message about `window` to the window manager (on the root window) and flushes.
    void sendToWindowManager(xcb_window_t window, xcb_atom_t type, std::initializer_list<uint32_t> data = {}) const;
};
