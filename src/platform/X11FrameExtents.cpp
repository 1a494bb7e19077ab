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
    return {xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, length), nullptr),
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
    const xcb_window_t manager = windowIn(property(x11.connection, x11.root, check, XCB_ATOM_WINDOW, 1).get());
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

// The window manager that runs: its check window, and the owner of its selection (a window manager
// that replaces it takes the selection, and may leave the check window as it was).
struct Manager {
    xcb_window_t check = XCB_WINDOW_NONE;
    xcb_window_t owner = XCB_WINDOW_NONE;
    bool operator==(const Manager &) const = default;
};

Manager managerNow(const X11Connection &x11)
{
    Manager manager;
    if (const xcb_atom_t check = x11.atom("_NET_SUPPORTING_WM_CHECK"); check != XCB_ATOM_NONE)
        manager.check = windowIn(property(x11.connection, x11.root, check, XCB_ATOM_WINDOW, 1).get());
    if (const xcb_atom_t selection = x11.atom("WM_S0"); selection != XCB_ATOM_NONE) {
        const Reply<xcb_get_selection_owner_reply_t> reply(
            xcb_get_selection_owner_reply(x11.connection, xcb_get_selection_owner(x11.connection, selection), nullptr),
            &std::free);
        manager.owner = reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
    }
    return manager;
}

// Sees a top-level window about to map onto the screen until it is there. A window manager that
// ends before it mapped the window loses the request to map it: it is asked again, of the server or
// of the window manager that replaced it. Owned by the window.
//
// Held (no frame said before), it is first kept out of sight until the window manager says the frame
// it will get. The window is moved into a window of this process that never maps: mapped there, it
// shows nothing and asks the window manager nothing, while the toolkit takes it for shown. Once the
// answer comes it is placed by it and moved back to the root window, which asks the window manager
// to frame and map it where placed.
class ShownThroughWindowManager : public QObject
{
    Q_OBJECT

public:
    // How often the window manager's answer, and that it still runs, is looked for: it answers once
    // it runs again.
    static constexpr std::chrono::milliseconds lookEvery{10};
    // How long a window is held at most: a window manager may list the question as supported and
    // still not answer it, for a window that is not a child of the root window or at all. The window
    // is then placed as framed like the window it is asked over.
    static constexpr std::chrono::milliseconds holdAtMost{2000};
    // A window manager that has not mapped the window by then is stopped rather than busy: it is
    // looked for less often, each look being a few round trips to the server.
    static constexpr std::chrono::milliseconds lookSlowlyAfter = holdAtMost;
    static constexpr std::chrono::milliseconds lookSlowlyEvery{100};

    enum class Held { no, untilFramed };

    ShownThroughWindowManager(QWindow &window, const X11Connection &x11, xcb_atom_t request, xcb_atom_t extents,
                              std::function<void(const QMargins &)> answered, Held held)
        : QObject(&window),
          m_window(&window),
          m_x11(x11),
          m_id(xcb_window_t(window.winId())),
          m_request(request),
          m_extents(extents),
          m_answered(std::move(answered)),
          m_manager(managerNow(x11)),
          m_held(held == Held::untilFramed)
    {
        if (m_held) {
            xcb_reparent_window(m_x11.connection, m_id, holder(m_x11), 0, 0);
            xcb_flush(m_x11.connection);
            m_heldFor.start();
        }
        connect(&m_look, &QTimer::timeout, this, &ShownThroughWindowManager::look);
        m_look.start(lookEvery);
        m_looking.start();
    }

    // Shows the window now if it is held, unplaced, and sees it no more (shown again, it is asked
    // about again).
    static void letGo(QWindow &window)
    {
        if (auto *seen = window.findChild<ShownThroughWindowManager *>(QString(), Qt::FindDirectChildrenOnly)) {
            seen->release();
            seen->setParent(nullptr);
            seen->deleteLater();
        }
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

    // The window it sees is still the one it was given (not destroyed, nor made anew).
    bool seesItsWindow() const { return m_window && m_window->handle() && xcb_window_t(m_window->winId()) == m_id; }

    bool managerEnded() const { return !windowManagerAnswers(m_x11, m_request) || managerNow(m_x11) != m_manager; }

    bool isViewable() const
    {
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(m_x11.connection, xcb_get_window_attributes(m_x11.connection, m_id),
                                            nullptr),
            &std::free);
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    void look()
    {
        if (m_look.intervalAsDuration() < lookSlowlyEvery && m_looking.hasExpired(lookSlowlyAfter.count()))
            m_look.setInterval(lookSlowlyEvery);
        // Held, it stays so while hidden: shown again, it is let go first.
        if (!seesItsWindow() || (!m_held && !m_window->isVisible()) || (!m_held && isViewable())) {
            done();
            return;
        }
        if (m_held) {
            if (const auto answer = extentsOn(m_x11, m_id, m_extents)) {
                lastAnswer() = answer;
                place(marginsOf(*answer, *m_window));
            } else if (managerEnded()) {
                // Gone: nothing frames it.
                place(QMargins());
            } else if (m_heldFor.hasExpired(holdAtMost.count())) {
                const QWindow *over = m_window->transientParent();
                place(over ? over->frameMargins() : QMargins());
            } else {
                return;
            }
            release();
        } else if (managerEnded()) {
            place(QMargins());
            xcb_map_window(m_x11.connection, m_id);
            xcb_flush(m_x11.connection);
            done();
        }
    }

    void place(const QMargins &frame)
    {
        if (m_window->isVisible())
            m_answered(frame);
    }

    // Hands a held window to the window manager.
    void release()
    {
        if (!m_held)
            return;
        m_held = false;
        if (seesItsWindow()) {
            // Where it was placed inside the holder, which sits at the root window's corner; the
            // toolkit's move has reached the server before this reply.
            const Reply<xcb_get_geometry_reply_t> place(
                xcb_get_geometry_reply(m_x11.connection, xcb_get_geometry(m_x11.connection, m_id), nullptr),
                &std::free);
            xcb_reparent_window(m_x11.connection, m_id, m_x11.root, place ? place->x : 0, place ? place->y : 0);
            xcb_flush(m_x11.connection);
        }
    }

    void done()
    {
        m_look.stop();
        setParent(nullptr);
        deleteLater();
    }

    QPointer<QWindow> m_window;
    X11Connection m_x11;
    xcb_window_t m_id;
    xcb_atom_t m_request;
    xcb_atom_t m_extents;
    std::function<void(const QMargins &)> m_answered;
    Manager m_manager;
    bool m_held;
    QElapsedTimer m_heldFor;
    QElapsedTimer m_looking;
    QTimer m_look;
};

} // namespace

std::optional<QMargins> x11FrameExtentsBeforeMap(QWindow &window, std::chrono::milliseconds patience,
                                                 std::function<void(const QMargins &)> answered)
{
    const auto x11 = X11Connection::current();
    if (!x11 || !window.handle())
        return std::nullopt;
    ShownThroughWindowManager::letGo(window);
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
    std::optional<Extents> answer;
    do {
        answer = extentsOn(*x11, id, extents);
        if (answer)
            lastAnswer() = answer;
        else
            QThread::msleep(1);
    } while (!answer && waited.elapsed() < patience.count());
    using Held = ShownThroughWindowManager::Held;
    new ShownThroughWindowManager(window, *x11, request, extents, std::move(answered),
                                  lastAnswer() ? Held::no : Held::untilFramed);
    if (!lastAnswer())
        return std::nullopt;
    return marginsOf(*lastAnswer(), window);
}

#include "X11FrameExtents.moc"
