#pragma once

#include <QHash>
#include <QList>
#include <QPoint>
#include <QStringList>
#include <cstdlib>
#include <xcb/xcb.h>

// Every place the window that holds a client shows at on the screen, from its first map on, as the
// server tells it on a connection of its own: the frame the window manager made around it, or the
// client itself where nothing frames it. Read from the server's own record, so that a move made
// and put right between two looks is seen too.
class ShownPlaces
{
public:
    ShownPlaces() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const quint32 events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &events);
        roundTrip();
    }
    ~ShownPlaces() { xcb_disconnect(m_connection); }
    ShownPlaces(const ShownPlaces &) = delete;
    ShownPlaces &operator=(const ShownPlaces &) = delete;

    bool isConnected() const { return m_root != 0 && !xcb_connection_has_error(m_connection); }

    // The places `client`'s window showed at, in order, up to what the server has told by now.
    QList<QPoint> of(quint32 client)
    {
        roundTrip();
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            follow(event, client);
            std::free(event);
        }
        return m_shown;
    }

private:
    // Every event the server made before the reply is queued once it is in.
    void roundTrip() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    void follow(const xcb_generic_event_t *event, quint32 client)
    {
        switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            const auto *created = reinterpret_cast<const xcb_create_notify_event_t *>(event);
            m_places.insert(created->window, QPoint(created->x, created->y));
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto *configured = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
            if (configured->event != m_root)
                break;
            m_places.insert(configured->window, QPoint(configured->x, configured->y));
            if (configured->window == top() && m_mapped.contains(top()))
                note(m_places.value(top()));
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto *reparented = reinterpret_cast<const xcb_reparent_notify_event_t *>(event);
            if (reparented->window == client)
                m_top = reparented->parent == m_root ? client : reparented->parent;
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto *mapped = reinterpret_cast<const xcb_map_notify_event_t *>(event);
            m_mapped.insert(mapped->window, true);
            if (mapped->window == (m_top ? m_top : client))
                note(m_places.value(mapped->window));
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto *unmapped = reinterpret_cast<const xcb_unmap_notify_event_t *>(event);
            m_mapped.remove(unmapped->window);
            break;
        }
        default:
            break;
        }
        if (!m_top)
            m_top = client;
    }

    quint32 top() const { return m_top; }

    void note(const QPoint &place)
    {
        if (m_shown.isEmpty() || m_shown.last() != place)
            m_shown.append(place);
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    quint32 m_top = 0;
    QHash<quint32, QPoint> m_places;
    QHash<quint32, bool> m_mapped;
    QList<QPoint> m_shown;
};

inline QString describePlaces(const QList<QPoint> &places)
{
    QStringList texts;
    for (const QPoint &place : places)
        texts << QStringLiteral("%1,%2").arg(place.x()).arg(place.y());
    return texts.join(QStringLiteral(" then "));
}
