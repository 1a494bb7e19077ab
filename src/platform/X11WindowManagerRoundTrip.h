#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QSet>
#include <xcb/xcb.h>

// A question the X11 window manager answers in its turn. It handles what the server tells it in
// order, so once the answer is in, it has acted on everything it was told before the question was
// asked (the focus of a window that went, handed on). The question asks the frame extents of a
// window of the application's own that never shows, which window managers answer by setting them.
// The focus news is read as the server sends it: the toolkit may report a focus change before the
// server (the transient parent of a dialog being hidden) or after later news (its activations are
// queued), so which of the application's windows took the keyboard after the answer is told by the
// server's order alone. Outside X11, or with no window manager, no answer comes. Main thread only.
class X11WindowManagerRoundTrip : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit X11WindowManagerRoundTrip(QObject *parent = nullptr);
    ~X11WindowManagerRoundTrip() override;

    // Asks once the server tells that `window` has the keyboard, at once if it told so last: what
    // the window manager does about the focus until then comes before the answer. A later call
    // replaces a question still waiting.
    void askOnceFocused(quint32 window);
    // Asks now: what the window manager was told until now comes before the answer.
    void ask();
    // Drops a question still waiting, and the answers had and to come: none is asked.
    void forget();
    // Every question asked was answered.
    bool isAnswered() const { return m_answered; }
    // The server told `window` took the keyboard after every question asked was answered.
    bool focusedSinceAnswer(quint32 window) const;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    // Every question asked was answered.
    void answered();

private:
    void followFocusIn(quint32 window);

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_request = XCB_ATOM_NONE;
    xcb_atom_t m_extents = XCB_ATOM_NONE;
    int m_unanswered = 0;
    int m_staleAnswers = 0;
    bool m_answered = false;
    // The application's window with the keyboard, as the focus news read so far tell (0: none).
    quint32 m_focused = 0;
    // The window whose focus a waiting question awaits (0: none waits).
    quint32 m_askWhenFocused = 0;
    // The application's windows the server gave the keyboard since the answer.
    QSet<quint32> m_focusedSinceAnswer;
};
