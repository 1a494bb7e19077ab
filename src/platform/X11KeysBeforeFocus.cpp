#include "X11KeysBeforeFocus.h"

#include "X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace {

// How long a question on the screen may wait for the keyboard: the window manager gives it as it
// maps the question, or the toolkit as soon as it reads the map. One that gives it later (the user
// clicked it after typing into the window under it a while) gets no keys typed before: they were
// not typed as it was asked.
constexpr std::chrono::milliseconds focusPatience{1000};

// The property changed on the question as it is asked: the server's time of the change is the
// moment it was asked, in the time the keys typed carry.
constexpr auto askedName = "_TICKWELL_QUESTION_ASKED";

// A key the question has not had yet, and when it came.
struct KeptKey {
    xcb_key_press_event_t key;
    std::chrono::steady_clock::time_point came;
};

// How long before `later` the server's time `earlier` is (it wraps after 49 days).
std::chrono::milliseconds serverTimeBetween(xcb_timestamp_t earlier, xcb_timestamp_t later)
{
    return std::chrono::milliseconds(int32_t(later - earlier));
}

// Whether a question asked meanwhile blocks `window`: the toolkit gives a key sent to a window to
// the window it has focused, which may be that question already.
bool blockedByQuestion(const QWindow &window)
{
    const QWindow *question = QGuiApplication::modalWindow();
    if (question && question->modality() == Qt::ApplicationModal)
        return true;
    for (const QWindow *over = question; over; over = over->parent() ? over->parent() : over->transientParent()) {
        if (over == &window)
            return true;
    }
    return false;
}

class KeysUntilFocused : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    KeysUntilFocused(QWindow &question, QWindow &blocked, const X11Connection &x11)
        : QObject(&question),
          m_question(&question),
          m_blocked(&blocked),
          m_x11(x11),
          m_askedAtom(x11.atom(askedName))
    {
        qGuiApp->installNativeEventFilter(this);
        // The server reports the change after every key typed before it, and before any typed after.
        xcb_change_property(x11.connection, XCB_PROP_MODE_APPEND, xcb_window_t(question.winId()), m_askedAtom,
                            XCB_ATOM_INTEGER, 32, 0, nullptr);
        xcb_flush(x11.connection);
        // Hidden before it had the keyboard: what was typed meanwhile answers nothing.
        connect(&question, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible && !m_given)
                finish();
        });
        question.installEventFilter(this);
        m_patience.setSingleShot(true);
        connect(&m_patience, &QTimer::timeout, this, &KeysUntilFocused::finish);
    }
    ~KeysUntilFocused() override { qGuiApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t" || !m_question || !m_blocked || !m_blocked->handle())
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const uint8_t type = event->response_type & 0x7f;
        noteServerTime(*event);
        const auto questionId = xcb_window_t(m_question->winId());
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if (property->window == questionId && property->atom == m_askedAtom && !m_askedAt)
                m_askedAt = property->time;
            return false;
        }
        if (type == XCB_EXPOSE) {
            if (reinterpret_cast<const xcb_expose_event_t *>(event)->window == questionId)
                m_shown = true;
            return false;
        }
        if (type == XCB_FOCUS_IN) {
            const auto *focus = reinterpret_cast<const xcb_focus_in_event_t *>(event);
            if (focus->event == questionId && focus->detail != XCB_NOTIFY_DETAIL_POINTER)
                QTimer::singleShot(0, this, &KeysUntilFocused::give);
            return false;
        }
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return false;
        // Press and release alike, so that the question sees whole keystrokes. The toolkit may take
        // the question for focused before the server gives it the keyboard (and give it the key
        // meanwhile, unseen): the server's word counts.
        const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
        if (m_given || key->event != xcb_window_t(m_blocked->winId()))
            return false;
        // Only keys typed since it was asked: not one typed before, nor one given back to the window
        // it was typed at once an earlier question closed (sent, with the time it was typed).
        if ((event->response_type & 0x80) || !m_askedAt || serverTimeBetween(*m_askedAt, key->time).count() < 0)
            return false;
        // Typed while it was out of sight (a window manager kept busy has not shown it yet): for no
        // question the user saw, nor for the window it blocks. Passed on, it would reach the question
        // unseen, which the toolkit may take for focused already.
        if (!m_shown)
            return true;
        const auto now = std::chrono::steady_clock::now();
        dropOlderThan(now - focusPatience);
        m_kept.push_back({*key, now});
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A key given reaches a window: the next is given once it has done what it does.
        if (m_given && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            && watched->isWindowType() && event->spontaneous())
            QMetaObject::invokeMethod(this, &KeysUntilFocused::giveNext, Qt::QueuedConnection);
        // Shown to the user: not merely mapped (kept out of sight until framed, it maps unseen).
        if (watched == m_question && event->type() == QEvent::Expose && m_question->isExposed() && !m_given
            && !m_patience.isActive() && isViewable())
            m_patience.start(focusPatience);
        return QObject::eventFilter(watched, event);
    }

private:
    // At once: a key typed at the window it blocked, unblocked now, is the window's again.
    void finish()
    {
        qGuiApp->removeNativeEventFilter(this);
        qGuiApp->removeEventFilter(this);
        m_patience.stop();
        deleteLater();
    }

    bool isViewable() const
    {
        const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(
                m_x11.connection, xcb_get_window_attributes(m_x11.connection, xcb_window_t(m_question->winId())),
                nullptr),
            &std::free);
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // The server's latest time this process has heard of: the window manager's setting the
    // question's state as it maps it tells it, when no key has been typed since.
    void noteServerTime(const xcb_generic_event_t &event)
    {
        xcb_timestamp_t time = 0;
        switch (event.response_type & 0x7f) {
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
        case XCB_MOTION_NOTIFY:
        case XCB_ENTER_NOTIFY:
        case XCB_LEAVE_NOTIFY:
            time = reinterpret_cast<const xcb_key_press_event_t &>(event).time;
            break;
        case XCB_PROPERTY_NOTIFY:
            time = reinterpret_cast<const xcb_property_notify_event_t &>(event).time;
            break;
        default:
            return;
        }
        if (!m_serverTime || serverTimeBetween(*m_serverTime, time).count() > 0)
            m_serverTime = time;
    }

    // Keeps only keys typed at most the patience before now, by the clock here and the server's.
    void dropOlderThan(std::chrono::steady_clock::time_point limit)
    {
        std::erase_if(m_kept, [&](const KeptKey &kept) {
            return kept.came < limit
                   || (m_serverTime && serverTimeBetween(kept.key.time, *m_serverTime) > focusPatience);
        });
    }

    // Once the question has the keyboard, and the toolkit has read that it has.
    void give()
    {
        if (!m_question || !m_question->handle() || m_given)
            return;
        m_given = true;
        dropOlderThan(std::chrono::steady_clock::now() - focusPatience);
        // It sees them given even if a key closes the question, deleting the window.
        setParent(nullptr);
        qGuiApp->installEventFilter(this);
        giveNext();
    }

    // Sent back through the server to the question, which now has the keyboard, one at a time: the
    // toolkit reads them as it reads keys typed there. Once one of them closed it, the rest were
    // typed for the window it blocked, whose focused field has them, unless a question asked since
    // blocks it: they were typed before that one was asked, and answer nothing.
    void giveNext()
    {
        m_patience.stop();
        if (m_kept.empty() || !m_blocked) {
            finish();
            return;
        }
        if (m_question && m_question->isVisible() && m_question->handle()) {
            send(m_kept.front().key, xcb_window_t(m_question->winId()));
            m_kept.erase(m_kept.begin());
            // Read by the toolkit in no time, unless it drops it.
            m_patience.start(focusPatience);
        } else {
            if (!blockedByQuestion(*m_blocked)) {
                for (const KeptKey &kept : m_kept)
                    send(kept.key, xcb_window_t(m_blocked->winId()));
            }
            m_kept.clear();
        }
        xcb_flush(m_x11.connection);
        if (m_kept.empty() && !m_patience.isActive())
            finish();
    }

    void send(xcb_key_press_event_t key, xcb_window_t to)
    {
        key.event = to;
        key.child = XCB_WINDOW_NONE;
        xcb_send_event(m_x11.connection, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&key));
    }

    QPointer<QWindow> m_question;
    QPointer<QWindow> m_blocked;
    X11Connection m_x11;
    std::vector<KeptKey> m_kept;
    QTimer m_patience;
    std::optional<xcb_timestamp_t> m_serverTime;
    xcb_atom_t m_askedAtom;
    // When it was asked, by the server's clock (once the server has said it).
    std::optional<xcb_timestamp_t> m_askedAt;
    // On the screen: every key typed since is its.
    bool m_shown = false;
    // Given to the question: from then on no key is kept.
    bool m_given = false;
};

} // namespace

void x11KeepKeysUntilFocused(QWindow &question, QWindow &blocked)
{
    const auto x11 = X11Connection::current();
    if (!x11 || QGuiApplication::focusWindow() == &question)
        return;
    // Shown again: one keeps them.
    delete question.findChild<KeysUntilFocused *>(QString(), Qt::FindDirectChildrenOnly);
    new KeysUntilFocused(question, blocked, *x11);
}

#include "X11KeysBeforeFocus.moc"
