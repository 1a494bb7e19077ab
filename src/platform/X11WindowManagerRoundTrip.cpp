/*
 * Tells when the window manager has caught up, by sending it a request from a hidden window and
 * counting the property changes that come back. A native event filter feeds both the focus news
 * and the answers through one stream, so their order is the server's. A question goes out at once
 * or when an awaited window gets focus, and windows focused after the last answer are gathered
 * until the next question.
 */
#include "X11WindowManagerRoundTrip.h"

#include "X11Connection.h"

#include <QCoreApplication>

X11WindowManagerRoundTrip::X11WindowManagerRoundTrip(QObject *parent) : QObject(parent)
{
    const auto x11 = X11Connection::current();
    if (!x11)
        return;
    m_request = x11->atom("_NET_REQUEST_FRAME_EXTENTS");
    m_extents = x11->atom("_NET_FRAME_EXTENTS");
    if (m_request == XCB_ATOM_NONE || m_extents == XCB_ATOM_NONE)
        return;
    // Set only once both atoms are known, so a null connection marks the object as inert for ask()
    // and the destructor.
    m_connection = x11->connection;
    m_root = x11->root;
    m_window = xcb_generate_id(m_connection);
    // Without this mask the server would not report the property change that is the answer.
    const quint32 events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    xcb_flush(m_connection);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11WindowManagerRoundTrip::~X11WindowManagerRoundTrip()
{
    if (!m_connection)
        return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    xcb_destroy_window(m_connection, m_window);
    xcb_flush(m_connection);
}

void X11WindowManagerRoundTrip::askOnceFocused(quint32 window)
{
    m_askWhenFocused = window;
    if (m_focused == window)
        followFocusIn(window);
}

void X11WindowManagerRoundTrip::forget()
{
    // m_focused stays, as it is news of the server and not part of a question.
    m_askWhenFocused = 0;
    // The answers still to come are to questions of no account now: the first ones to come.
    m_staleAnswers += m_unanswered;
    m_unanswered = 0;
    m_answered = false;
    m_focusedSinceAnswer.clear();
}

bool X11WindowManagerRoundTrip::focusedSinceAnswer(quint32 window) const
{
    return m_answered && m_focusedSinceAnswer.contains(window);
}

void X11WindowManagerRoundTrip::ask()
{
    if (!m_connection)
        return;
    X11Connection{m_connection, m_root}.sendToWindowManager(m_window, m_request);
    ++m_unanswered;
    // A new question voids the earlier answer, and with it the focus gathered since.
    m_answered = false;
    m_focusedSinceAnswer.clear();
}

void X11WindowManagerRoundTrip::followFocusIn(quint32 window)
{
    if (m_answered)
        m_focusedSinceAnswer.insert(window);
    if (m_askWhenFocused != 0 && window == m_askWhenFocused) {
        // Cleared before asking, so that a later focus of the same window does not ask again.
        m_askWhenFocused = 0;
        ask();
    }
}

bool X11WindowManagerRoundTrip::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit only marks events sent by another client.
    switch (event->response_type & 0x7f) {
    case XCB_FOCUS_IN: {
        // A pointer's focus is not the keyboard's (Qt passes it over too).
        const auto *focus = static_cast<const xcb_focus_in_event_t *>(message);
        if (focus->detail != XCB_NOTIFY_DETAIL_POINTER) {
            m_focused = focus->event;
            followFocusIn(m_focused);
        }
        break;
    }
    case XCB_FOCUS_OUT: {
        const auto *focus = static_cast<const xcb_focus_out_event_t *>(message);
        // A grab only borrows the keyboard.
        if (focus->event == m_focused && focus->mode != XCB_NOTIFY_MODE_GRAB
            && focus->detail != XCB_NOTIFY_DETAIL_POINTER && focus->detail != XCB_NOTIFY_DETAIL_INFERIOR)
            m_focused = 0;
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto *property = static_cast<const xcb_property_notify_event_t *>(message);
        // Each question is answered once, in turn.
        if (property->window != m_window || property->atom != m_extents)
            break;
        // With two questions forgotten and one asked since, the first two changes lower the stale
        // count and the third emits answered().
        if (m_staleAnswers > 0)
            --m_staleAnswers;
        else if (m_unanswered > 0 && --m_unanswered == 0) {
            m_answered = true;
            emit answered();
        }
        break;
    }
    default:
        break;
    }
    // Never consumed: Qt needs these events too.
    return false;
}
