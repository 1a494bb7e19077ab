#include "X11KeysBeforeFocus.h"

#include "X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// How long a question on the screen may wait for the keyboard: the window manager gives it as it
// maps the question, or the toolkit as soon as it reads the map. One that gives it later (the user
// clicked it after typing into the window under it a while) gets no keys typed before: they were
// not typed as it was asked.
constexpr std::chrono::milliseconds focusPatience{1000};

class KeysUntilFocused : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    KeysUntilFocused(QWindow &question, QWindow &blocked, const X11Connection &x11)
        : QObject(&question), m_question(&question), m_blocked(&blocked), m_x11(x11)
    {
        qGuiApp->installNativeEventFilter(this);
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &KeysUntilFocused::giveOnceFocused);
        // Hidden before it had the keyboard: what was typed meanwhile answers nothing.
        connect(&question, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible)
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
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return false;
        // Press and release alike, so that the question sees whole keystrokes.
        const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
        if (key->event != xcb_window_t(m_blocked->winId()) || QGuiApplication::focusWindow() == m_question)
            return false;
        m_kept.push_back(*key);
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Shown to the user: not merely mapped (kept out of sight until framed, it maps unseen).
        if (watched == m_question && event->type() == QEvent::Expose && m_question->isExposed()
            && !m_patience.isActive() && isViewable())
            m_patience.start(focusPatience);
        return QObject::eventFilter(watched, event);
    }

private:
    // At once: a key typed at the window it blocked, unblocked now, is the window's again.
    void finish()
    {
        qGuiApp->removeNativeEventFilter(this);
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

    void giveOnceFocused(QWindow *focus)
    {
        if (!m_question || focus != m_question || !m_question->handle())
            return;
        // Sent back through the server to the question, which now has the keyboard: the toolkit
        // reads them as it reads keys typed there, after any it already had.
        const auto id = xcb_window_t(m_question->winId());
        for (xcb_key_press_event_t key : m_kept) {
            key.event = id;
            key.child = XCB_WINDOW_NONE;
            xcb_send_event(m_x11.connection, 0, id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&key));
        }
        xcb_flush(m_x11.connection);
        m_kept.clear();
        finish();
    }

    QPointer<QWindow> m_question;
    QPointer<QWindow> m_blocked;
    X11Connection m_x11;
    std::vector<xcb_key_press_event_t> m_kept;
    QTimer m_patience;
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
