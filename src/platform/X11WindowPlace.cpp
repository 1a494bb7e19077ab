/*
 * Asks the server for the window's state, size and place under the root window, and scales the
 * result to the window's own pixels. Each query waits for its reply.
 */
#include "X11WindowPlace.h"

#include "X11Connection.h"

#include <QWindow>
#include <cstdlib>
#include <memory>

namespace {

// xcb replies are allocated with malloc, so they are released with free.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

} // namespace

std::optional<QRect> x11WindowOnScreen(const QWindow &window)
{
    const auto x11 = X11Connection::current();
    if (!x11 || !window.handle())
        return std::nullopt;
    xcb_connection_t *connection = x11->connection;
    const auto id = xcb_window_t(window.winId());
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr), &std::free);
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return std::nullopt;
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
    const Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, id, x11->root, 0, 0), nullptr),
        &std::free);
    if (!geometry || !origin)
        return std::nullopt;
    const qreal ratio = window.devicePixelRatio();
    // Rounded outwards: at ratio 1.5, x 100 and width 301 span 66.67 to 267.33, giving left 66 and
    // width 202.
    return QRectF(origin->dst_x / ratio, origin->dst_y / ratio, geometry->width / ratio, geometry->height / ratio)
        .toAlignedRect();
}
