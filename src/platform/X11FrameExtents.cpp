#include "X11FrameExtents.h"

#include "X11Connection.h"

#include <QElapsedTimer>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

Reply<xcb_get_property_reply_t> property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name,
                                         xcb_atom_t type, uint32_t length)
{
    return {xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, length),
                                   nullptr),
            &std::free};
}

xcb_window_t windowIn(const xcb_get_property_reply_t *reply)
{
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply) < 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
}

// A window manager runs that answers the question: its check window names itself, as one left
// behind by a window manager that ended does not, and it lists the question as supported.
bool windowManagerAnswers(const X11Connection &x11, xcb_atom_t request)
{
    const xcb_atom_t check = x11.atom("_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t supported = x11.atom("_NET_SUPPORTED");
    if (check == XCB_ATOM_NONE || supported == XCB_ATOM_NONE)
        return false;
    const xcb_window_t manager =
        windowIn(property(x11.connection, x11.root, check, XCB_ATOM_WINDOW, 1).get());
    if (manager == XCB_WINDOW_NONE
        || windowIn(property(x11.connection, manager, check, XCB_ATOM_WINDOW, 1).get()) != manager)
        return false;
    const auto atoms = property(x11.connection, x11.root, supported, XCB_ATOM_ATOM, 1024);
    if (!atoms || atoms->format != 32)
        return false;
    const auto *begin = static_cast<const xcb_atom_t *>(xcb_get_property_value(atoms.get()));
    const auto *end = begin + xcb_get_property_value_length(atoms.get()) / 4;
    return std::find(begin, end, request) != end;
}

// Left, right, top, bottom, in device pixels, as the window manager says them.
using Extents = std::array<uint32_t, 4>;

QMargins marginsOf(const Extents &value, const QWindow &window)
{
    const qreal ratio = window.devicePixelRatio();
    return {qRound(value[0] / ratio), qRound(value[2] / ratio), qRound(value[1] / ratio), qRound(value[3] / ratio)};
}

} // namespace

std::optional<QMargins> x11FrameExtentsBeforeMap(const QWindow &window, std::chrono::milliseconds patience)
{
    const auto x11 = X11Connection::current();
    if (!x11 || !window.handle())
        return std::nullopt;
    const xcb_atom_t request = x11->atom("_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = x11->atom("_NET_FRAME_EXTENTS");
    if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE || !windowManagerAnswers(*x11, request))
        return std::nullopt;
    const auto id = xcb_window_t(window.winId());
    // An answer to an earlier showing would be taken for this one's.
    xcb_delete_property(x11->connection, id, extents);
    x11->sendToWindowManager(id, request);
    // The answer is a property the window manager sets on the window, read as it comes: the window
    // must not map before it, and a window manager answers within a few milliseconds.
    // A window manager that answers late most likely frames it as it said it would frame the last
    // window asked about: every one asked about is a dialog.
    static std::optional<Extents> lastAnswer;
    QElapsedTimer waited;
    waited.start();
    do {
        const auto answer = property(x11->connection, id, extents, XCB_ATOM_CARDINAL, 4);
        if (answer && answer->format == 32 && xcb_get_property_value_length(answer.get()) == 16) {
            const auto *value = static_cast<const uint32_t *>(xcb_get_property_value(answer.get()));
            lastAnswer = Extents{value[0], value[1], value[2], value[3]};
            return marginsOf(*lastAnswer, window);
        }
        QThread::msleep(1);
    } while (waited.elapsed() < patience.count());
    if (lastAnswer)
        return marginsOf(*lastAnswer, window);
    return std::nullopt;
}
