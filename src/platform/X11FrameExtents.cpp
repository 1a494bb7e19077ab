#include "X11FrameExtents.h"

#include "X11Connection.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <utility>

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

// Left, right, top, bottom as the window manager set them on `window`; none before it did.
std::optional<Extents> extentsOn(const X11Connection &x11, xcb_window_t window, xcb_atom_t extents)
{
    const auto answer = property(x11.connection, window, extents, XCB_ATOM_CARDINAL, 4);
    if (!answer || answer->format != 32 || xcb_get_property_value_length(answer.get()) != 16)
        return std::nullopt;
    const auto *value = static_cast<const uint32_t *>(xcb_get_property_value(answer.get()));
    return Extents{value[0], value[1], value[2], value[3]};
}

// A window manager that answers late most likely frames a window as it said it would frame the
// last window asked about: every one asked about is a dialog.
std::optional<Extents> &lastAnswer()
{
    static std::optional<Extents> answer;
    return answer;
}

// Keeps a top-level window that is about to map out of sight until the window manager says the
// frame it will get. The window is moved into a window of this process that never maps: mapped
// there, it shows nothing and asks the window manager nothing, while the toolkit takes it for
// shown. Once the answer comes it is placed by it and moved back to the root window, which asks
// the window manager to frame and map it where placed. Owned by the window.
class HeldUntilFramed : public QObject
{
    Q_OBJECT

public:
    // How often the window manager's answer is looked for: it comes once it runs again.
    static constexpr std::chrono::milliseconds lookEvery{10};

    HeldUntilFramed(QWindow &window, const X11Connection &x11, xcb_atom_t request, xcb_atom_t extents,
                    std::function<void(const QMargins &)> answered)
        : QObject(&window), m_window(&window), m_x11(x11), m_id(xcb_window_t(window.winId())), m_request(request),
          m_extents(extents), m_answered(std::move(answered))
    {
        xcb_reparent_window(m_x11.connection, m_id, holder(m_x11), 0, 0);
        xcb_flush(m_x11.connection);
        connect(&m_look, &QTimer::timeout, this, &HeldUntilFramed::look);
        m_look.start(lookEvery);
    }

    // Shows the window now if it is held, unplaced (shown again, it is asked about again).
    static void letGo(QWindow &window)
    {
        if (auto *held = window.findChild<HeldUntilFramed *>(QString(), Qt::FindDirectChildrenOnly))
            held->release();
    }

private:
    // One window for the whole process, never mapped. It holds windows of any depth: a parent's
    // depth only matters to windows made inside it.
    static xcb_window_t holder(const X11Connection &x11)
    {
        static xcb_window_t made = XCB_WINDOW_NONE;
        if (made == XCB_WINDOW_NONE) {
            made = xcb_generate_id(x11.connection);
            const uint32_t overrideRedirect = 1;
            xcb_create_window(x11.connection, XCB_COPY_FROM_PARENT, made, x11.root, 0, 0, 1, 1, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                              &overrideRedirect);
        }
        return made;
    }

    // The window it holds is still the one it was given (not destroyed, nor made anew).
    bool holdsItsWindow() const { return m_window && m_window->handle() && xcb_window_t(m_window->winId()) == m_id; }

    void look()
    {
        if (!holdsItsWindow()) {
            deleteLater();
            return;
        }
        if (const auto answer = extentsOn(m_x11, m_id, m_extents)) {
            lastAnswer() = answer;
            place(marginsOf(*answer, *m_window));
        } else if (!windowManagerAnswers(m_x11, m_request)) {
            // Gone: nothing frames it.
            place(QMargins());
        } else {
            return;
        }
        release();
    }

    void place(const QMargins &frame)
    {
        if (m_window->isVisible())
            m_answered(frame);
    }

    void release()
    {
        m_look.stop();
        if (holdsItsWindow()) {
            // Where it was placed inside the holder, which sits at the root window's corner; the
            // toolkit's move has reached the server before this reply.
            const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> place(
                xcb_get_geometry_reply(m_x11.connection, xcb_get_geometry(m_x11.connection, m_id), nullptr),
                &std::free);
            xcb_reparent_window(m_x11.connection, m_id, m_x11.root, place ? place->x : 0, place ? place->y : 0);
            xcb_flush(m_x11.connection);
        }
        setParent(nullptr);
        deleteLater();
    }

    QPointer<QWindow> m_window;
    X11Connection m_x11;
    xcb_window_t m_id;
    xcb_atom_t m_request;
    xcb_atom_t m_extents;
    std::function<void(const QMargins &)> m_answered;
    QTimer m_look;
};

} // namespace

std::optional<QMargins> x11FrameExtentsBeforeMap(QWindow &window, std::chrono::milliseconds patience,
                                                 std::function<void(const QMargins &)> answered)
{
    const auto x11 = X11Connection::current();
    if (!x11 || !window.handle())
        return std::nullopt;
    HeldUntilFramed::letGo(window);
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
    QElapsedTimer waited;
    waited.start();
    do {
        if (const auto answer = extentsOn(*x11, id, extents)) {
            lastAnswer() = answer;
            return marginsOf(*answer, window);
        }
        QThread::msleep(1);
    } while (waited.elapsed() < patience.count());
    if (lastAnswer())
        return marginsOf(*lastAnswer(), window);
    new HeldUntilFramed(window, *x11, request, extents, std::move(answered));
    return std::nullopt;
}

#include "X11FrameExtents.moc"
