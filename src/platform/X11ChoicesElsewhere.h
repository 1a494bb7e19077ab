#pragma once

#include "X11WindowManagerRoundTrip.h"

#include <QObject>
#include <functional>
#include <optional>
#include <xcb/xcb.h>

class QSocketNotifier;

// The user's choice of a window that the application sees no event of: a pointer button pressed
// where none of its windows receives it (another application, a window manager's title bar or
// frame, the desktop, a taskbar) or a pager's request to activate a window (a taskbar's pick). A
// scroll of the wheel chooses nothing. Watched between `start` and `stop` on a connection of its
// own, so the toolkit's is left as it is: presses through the X Input extension's raw events, which
// reach every client that asks, also during another's grab, and requests through the root window's
// substructure news. A choice is told once the window manager has handled it (it answers a question
// asked after it in turn), and once the toolkit has handed on what the server sent it before: a
// press the application received is no choice elsewhere. Outside X11 nothing is told. Main thread
// only.
class X11ChoicesElsewhere : public QObject
{
    Q_OBJECT

public:
    // Windows whose activation requests are the application's own doing.
    using Ours = std::function<bool(quint32 window)>;

    explicit X11ChoicesElsewhere(Ours ours, QObject *parent = nullptr);
    ~X11ChoicesElsewhere() override;

    void start();
    void stop();
    // The application received the user's press of `time` (server time).
    void pressReceived(quint32 time);
    // Whether a choice was made that is yet to be told, up to the server's news of now.
    bool hasPendingChoice();

    // Whether server time `time` comes after `since`; the server's clock wraps.
    static bool isLater(quint32 time, quint32 since) { return qint32(time - since) > 0; }

signals:
    // A press at server `time` (`window` none), or a pick of `window` (`time` none).
    void chosen(quint32 time, quint32 window);

private:
    struct Choice {
        quint32 time = 0;
        quint32 window = 0;
    };
    void read();
    void follow(const xcb_generic_event_t *event);
    void choose(const Choice &choice);
    void tell();

    Ours m_ours;
    xcb_connection_t *m_connection = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    xcb_atom_t m_activeWindow = XCB_ATOM_NONE;
    quint8 m_inputExtension = 0;
    std::optional<Choice> m_pending;
    std::optional<quint32> m_lastPressReceived;
    X11WindowManagerRoundTrip m_windowManagerTurn;
};
