/*
 * Reads and requests workspaces through window properties and messages to the window manager. One
 * function compares a window's workspace with the current one; the other ties a window to its
 * owner, then asks for the workspace and stacking of it and those above it. Both read numbers
 * through the same helper, where none means that nothing usable was said.
 */
#include "X11Workspace.h"

#include "X11Connection.h"

#include <QList>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

constexpr auto windowWorkspaceName = "_NET_WM_DESKTOP";
constexpr auto currentWorkspaceName = "_NET_CURRENT_DESKTOP";
// The workspace of a window shown on every one.
constexpr quint32 everyWorkspace = 0xFFFFFFFF;

std::optional<quint32> cardinal(const X11Connection &x11, xcb_window_t window, const char *name)
{
    const xcb_atom_t atom = x11.atom(name);
    if (atom == XCB_ATOM_NONE)
        return std::nullopt;
    // Lengths here count 32-bit units, so this reads one number at most.
    const auto cookie = xcb_get_property(x11.connection, 0, window, atom, XCB_ATOM_CARDINAL, 0, 1);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(x11.connection, cookie, nullptr), &std::free);
    // A missing property gives a reply of format 0, not a null reply.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < int(sizeof(quint32)))
        return std::nullopt;
    // Copied out before the reply is freed.
    return *static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
}

} // namespace

bool x11OnCurrentWorkspace(const QWindow &window)
{
    const auto x11 = X11Connection::current();
    if (!x11 || !window.handle())
        return true;
    const auto current = cardinal(*x11, x11->root, currentWorkspaceName);
    const auto own = cardinal(*x11, xcb_window_t(window.winId()), windowWorkspaceName);
    return !current || !own || *own == everyWorkspace || *own == *current;
}

void x11PutWithWindow(const QWindow &window, const QWindow &owner, const QList<const QWindow *> &askedOverIt)
{
    const auto x11 = X11Connection::current();
    if (!x11 || !window.handle() || !owner.handle())
        return;
    const auto id = xcb_window_t(window.winId());
    const auto ownerId = xcb_window_t(owner.winId());
    // Set before the requests below, so the server has the new owner by the time they arrive.
    xcb_change_property(x11->connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                        &ownerId);
    // Asked as a pager asks, for the user: a window manager may restack at no other request.
    constexpr uint32_t fromPager = 2;
    // Read once: the window manager has yet to move `window` when those asked over it are moved.
    const auto workspace = cardinal(*x11, ownerId, windowWorkspaceName);
    const xcb_atom_t workspaceRequest = x11->atom(windowWorkspaceName);
    const xcb_atom_t restack = x11->atom("_NET_RESTACK_WINDOW");
    constexpr uint32_t above = XCB_STACK_MODE_ABOVE;
    // Each window goes above the last one handled: with A and B asked over `window`, the order
    // upwards is owner, `window`, A, B.
    xcb_window_t under = ownerId;
    QList<const QWindow *> moved{&window};
    moved.append(askedOverIt);
    for (const QWindow *each : std::as_const(moved)) {
        // A window with no native handle is passed over and `under` stays, so the next one still
        // has a real sibling to go above.
        if (!each->handle())
            continue;
        const auto eachId = xcb_window_t(each->winId());
        // An owner shown on every workspace passes that value on as it is.
        if (workspace && workspaceRequest != XCB_ATOM_NONE)
            x11->sendToWindowManager(eachId, workspaceRequest, {*workspace, fromPager});
        if (restack != XCB_ATOM_NONE)
            x11->sendToWindowManager(eachId, restack, {fromPager, under, above});
        under = eachId;
    }
    xcb_flush(x11->connection);
}
