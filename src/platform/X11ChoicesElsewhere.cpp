#include "X11ChoicesElsewhere.h"

#include "X11Connection.h"

#include <QSocketNotifier>
#include <cstdlib>
#include <memory>
#include <utility>
#include <xcb/xinput.h>

namespace {

template <typename Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

// A pager tells so in the request.
constexpr quint32 fromPager = 2;
// Buttons 4 to 7 are the wheel's steps.
bool scrolls(quint32 button)
{
    return button >= 4 && button <= 7;
}
// A window manager's frame holds the client within a few windows of its own.
constexpr int frameDepth = 3;

} // namespace

X11ChoicesElsewhere::X11ChoicesElsewhere(Ours ours, QObject *parent) : QObject(parent), m_ours(std::move(ours))
{
    // After the toolkit has handed on the press events the server sent before the answer.
    connect(&m_windowManagerTurn, &X11WindowManagerRoundTrip::answered, this, &X11ChoicesElsewhere::tell,
            Qt::QueuedConnection);
}

X11ChoicesElsewhere::~X11ChoicesElsewhere()
{
    stop();
}

void X11ChoicesElsewhere::start()
{
    if (m_connection || !X11Connection::current())
        return;
    // The display the toolkit opened, which it too reads from the environment.
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    m_activeWindow = X11Connection{m_connection, root}.atom("_NET_ACTIVE_WINDOW");
    const xcb_query_extension_reply_t *input = xcb_get_extension_data(m_connection, &xcb_input_id);
    if (input && input->present) {
        xcb_generic_error_t *error = nullptr;
        const XcbReply<xcb_input_xi_query_version_reply_t> version(
            xcb_input_xi_query_version_reply(m_connection, xcb_input_xi_query_version(m_connection, 2, 2), &error),
            &std::free);
        std::free(error);
        // Raw events reach a client during another's grab from version 2.1 on.
        if (version && (version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 1))) {
            m_inputExtension = input->major_opcode;
            struct {
                xcb_input_event_mask_t head;
                quint32 mask;
            } presses{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                      XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE
                          | XCB_INPUT_XI_EVENT_MASK_RAW_MOTION};
            xcb_input_xi_select_events(m_connection, root, 1, &presses.head);
        }
    }
    const quint32 events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &events);
    xcb_flush(m_connection);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11ChoicesElsewhere::read);
}

void X11ChoicesElsewhere::stop()
{
    m_pending.reset();
    m_lastPressReceived.reset();
    m_windowManagerTurn.forget();
    if (!m_connection)
        return;
    // It may be telling that the server went away.
    m_notifier->setEnabled(false);
    m_notifier->deleteLater();
    m_notifier = nullptr;
    xcb_disconnect(m_connection);
    m_connection = nullptr;
    m_inputExtension = 0;
}

void X11ChoicesElsewhere::pressReceived(quint32 time)
{
    if (!m_lastPressReceived || isLater(time, *m_lastPressReceived))
        m_lastPressReceived = time;
    if (m_pending && !m_pending->window && !isLater(m_pending->time, time))
        m_pending.reset();
}

bool X11ChoicesElsewhere::hasPendingChoice()
{
    if (m_connection) {
        // Once the server answers, all it sent before is here.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        read();
    }
    return m_pending.has_value();
}

void X11ChoicesElsewhere::windowClosed(const QRect &frame)
{
    hasPendingChoice();
    if (m_pending && !m_pending->window && frame.contains(m_pending->where))
        m_pending.reset();
}

X11ChoicesElsewhere::Pointer X11ChoicesElsewhere::pointerNow() const
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const xcb_query_pointer_cookie_t request = xcb_query_pointer(m_connection, root);
    const XcbReply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(m_connection, request, nullptr),
                                                      &std::free);
    if (!pointer)
        return {};
    constexpr quint16 buttons = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 | XCB_KEY_BUT_MASK_BUTTON_3;
    return {pointer->child != XCB_WINDOW_NONE && oursWithin(pointer->child, frameDepth),
            QPoint(pointer->root_x, pointer->root_y), (pointer->mask & buttons) != 0, request.sequence};
}

bool X11ChoicesElsewhere::oursWithin(xcb_window_t window, int depth) const
{
    if (m_ours(window))
        return true;
    if (depth == 0)
        return false;
    const XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr), &std::free);
    if (!tree)
        return false;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        if (oursWithin(children[i], depth - 1))
            return true;
    return false;
}

void X11ChoicesElsewhere::read()
{
    if (!m_connection)
        return;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        follow(event);
        std::free(event);
    }
    // The server went away.
    if (xcb_connection_has_error(m_connection))
        stop();
}

void X11ChoicesElsewhere::follow(const xcb_generic_event_t *event)
{
    switch (event->response_type & 0x7f) {
    case XCB_GE_GENERIC: {
        const auto *press = reinterpret_cast<const xcb_input_raw_button_press_event_t *>(event);
        if (m_inputExtension == 0 || press->extension != m_inputExtension)
            break;
        if (press->event_type == XCB_INPUT_RAW_MOTION) {
            // The pointer read for a press is where it is by then: where it was pressed only if it
            // had not moved yet. The server stamps its news with the last request it had handled.
            if (m_pending && !m_pending->window && isLater(m_pending->placeRead, press->full_sequence))
                m_pending->placeUnknown = true;
            break;
        }
        if (press->event_type == XCB_INPUT_RAW_BUTTON_RELEASE) {
            // A drag by a frame ends here: the press is judged once the window manager has moved
            // the window to where the pointer left it.
            if (m_pending && !m_pending->window)
                m_windowManagerTurn.ask();
            break;
        }
        if (press->event_type != XCB_INPUT_RAW_BUTTON_PRESS || scrolls(press->detail)
            || (m_lastPressReceived && !isLater(press->time, *m_lastPressReceived)))
            break;
        // The raw event tells no place: the pointer is read as it is now, where a click left it.
        const Pointer pointer = pointerNow();
        if (!pointer.inOurs)
            choose({press->time, 0, pointer.where, pointer.readBy});
        break;
    }
    case XCB_CLIENT_MESSAGE: {
        const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
        if (message->type == m_activeWindow && message->format == 32 && message->data.data32[0] == fromPager
            && !m_ours(message->window))
            choose({0, message->window, {}});
        break;
    }
    default:
        break;
    }
}

void X11ChoicesElsewhere::choose(const Choice &choice)
{
    m_pending = choice;
    m_windowManagerTurn.ask();
}

void X11ChoicesElsewhere::tell()
{
    if (!m_pending || !m_windowManagerTurn.isAnswered())
        return;
    if (!m_pending->window && m_connection) {
        // A window the user drags by its frame follows the pointer once the window manager has
        // moved it: the press is judged again then, and once the button is up.
        const Pointer pointer = pointerNow();
        if (pointer.held)
            return;
        // A press whose place is known is judged by that place alone, wherever the button was let
        // go: a window manager may hand the keyboard to one of the application's windows (a closed
        // dialog's focus) as it handles a press on the desktop. A press read only once the pointer
        // had moved away from it, as a drag of one of the application's windows by its frame that
        // the window manager did not follow, is the application's when the pointer is in one of its
        // windows now, or when the window manager, which has acted on it by now, left the keyboard
        // with the application.
        bool ours = false;
        if (m_pending->placeUnknown) {
            ours = pointer.inOurs;
            if (!ours) {
                const XcbReply<xcb_get_input_focus_reply_t> focus(
                    xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr), &std::free);
                ours = focus && m_ours(focus->focus);
            }
        }
        if (ours) {
            m_pending.reset();
            return;
        }
    }
    const Choice choice = *std::exchange(m_pending, std::nullopt);
    emit chosen(choice.time, choice.window);
}
