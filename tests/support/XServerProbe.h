#pragma once

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QRect>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <optional>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

// What the test's X server holds now (the keyboard, the input focus), read on the application's
// own connection, and a way to let the application catch up with it: `catchUp` returns once the
// application has handled every event the server sent it before the call (a message it sends
// itself comes back behind them), and what those events posted for the next turn of the loop.
// A test that checks that something stays first lets the events that could end it arrive.
class XServerProbe final : public QAbstractNativeEventFilter
{
public:
    XServerProbe() : m_connection(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection())
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, 0, m_window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_flush(m_connection);
        qGuiApp->installNativeEventFilter(this);
    }
    ~XServerProbe() override
    {
        qGuiApp->removeNativeEventFilter(this);
        xcb_destroy_window(m_connection, m_window);
        xcb_flush(m_connection);
    }
    XServerProbe(const XServerProbe &) = delete;
    XServerProbe &operator=(const XServerProbe &) = delete;

    bool isKeyDown(quint32 keyCode) const
    {
        const Reply<xcb_query_keymap_reply_t> keymap(
            xcb_query_keymap_reply(m_connection, xcb_query_keymap(m_connection), nullptr));
        return keymap && (keymap->keys[keyCode / 8] & (1u << (keyCode % 8)));
    }

    // The window that has the keyboard focus on the server; 0 when none.
    quint32 inputFocus() const
    {
        const Reply<xcb_get_input_focus_reply_t> focus(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        return focus ? focus->focus : 0;
    }

    // Waits until `window` has the server's focus; when it does not come, tells where it is. The
    // bound is for a machine whose every core is busy, where a window manager hands the focus late.
    bool waitForFocus(quint32 window, int timeoutMs = 30000) const
    {
        if (QTest::qWaitFor([&] { return inputFocus() == window; }, timeoutMs))
            return true;
        qWarning().noquote() << "The server's focus is on" << describe(inputFocus());
        return false;
    }

    // A window and its parents up to the root, each with its WM_CLASS or WM_NAME.
    QString describe(quint32 window) const
    {
        QString text;
        for (int depth = 0; window && depth < 8; ++depth) {
            text += QStringLiteral("%1 0x%2 %3")
                        .arg(depth ? QStringLiteral(" in") : QString(), QString::number(window, 16),
                             textProperty(window, XCB_ATOM_WM_CLASS));
            if (const QString name = textProperty(window, XCB_ATOM_WM_NAME); !name.isEmpty())
                text += QStringLiteral(" \"%1\"").arg(name);
            const Reply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
            if (!tree || tree->parent == tree->root)
                break;
            window = tree->parent;
        }
        return text;
    }

    // Where `window` shows on the screen while it is viewable (mapped, and every parent too).
    std::optional<QRect> viewableRect(quint32 window) const
    {
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            return std::nullopt;
        const Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
        if (!geometry)
            return std::nullopt;
        const Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, geometry->root, 0, 0), nullptr));
        if (!origin)
            return std::nullopt;
        return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    }

    // The innermost window under the pointer, described as `describe` does.
    QString underPointer() const
    {
        xcb_window_t window = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        for (int depth = 0; depth < 16; ++depth) {
            const Reply<xcb_query_pointer_reply_t> pointer(
                xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, window), nullptr));
            if (!pointer || !pointer->child)
                break;
            window = pointer->child;
        }
        return describe(window);
    }

    bool catchUp(int timeoutMs = 10000)
    {
        xcb_client_message_event_t marker{};
        marker.response_type = XCB_CLIENT_MESSAGE;
        marker.format = 32;
        marker.window = m_window;
        marker.type = XCB_ATOM_INTEGER;
        marker.data.data32[0] = ++m_sent;
        xcb_send_event(m_connection, 0, m_window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&marker));
        xcb_flush(m_connection);
        if (!QTest::qWaitFor([this] { return m_seen == m_sent; }, timeoutMs))
            return false;
        QCoreApplication::processEvents();
        return true;
    }

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const auto *event = static_cast<const xcb_client_message_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE || event->window != m_window)
            return false;
        m_seen = event->data.data32[0];
        return true;
    }

private:
    QString textProperty(xcb_window_t window, xcb_atom_t property) const
    {
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, XCB_ATOM_STRING, 0, 256), nullptr));
        if (!reply)
            return {};
        QByteArray bytes(static_cast<const char *>(xcb_get_property_value(reply.get())),
                         xcb_get_property_value_length(reply.get()));
        return QString::fromLocal8Bit(bytes.replace('\0', ' ').trimmed());
    }

    struct Free {
        void operator()(void *pointer) const { std::free(pointer); }
    };
    template <typename T>
    using Reply = std::unique_ptr<T, Free>;

    xcb_connection_t *m_connection;
    xcb_window_t m_window = 0;
    quint32 m_sent = 0;
    quint32 m_seen = 0;
};
