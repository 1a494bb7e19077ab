#pragma once

#include "X11WindowManagerRoundTrip.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <functional>
#include <optional>
#include <xcb/xcb.h>

class QSocketNotifier;

// The user's choice of a window that the application sees no event of: a pointer button pressed
// where none of its own windows is (another application, the desktop, a taskbar) or a pager's
// request to activate a window (a taskbar's pick). A press on the frame the window manager draws
// around one of its own windows, or on one of them that the toolkit keeps from the press (one a
// modal dialog blocks), or the second press of a double click, stays the application's. A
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
    // The application's own windows: their activation requests are its own doing, and presses in
    // them or their frames are no choice elsewhere.
    using Ours = std::function<bool(quint32 window)>;

    explicit X11ChoicesElsewhere(Ours ours, QObject *parent = nullptr);
    ~X11ChoicesElsewhere() override;

    void start();
    void stop();
    // The application received the user's press of `time` (server time).
    void pressReceived(quint32 time);
    // Whether a choice was made that is yet to be told, up to the server's news of now.
    bool hasPendingChoice();
    // One of the application's windows, whose frame took `frame` (native pixels), has just gone:
    // a press on it (its title bar's close button) made until now is the application's.
    void windowClosed(const QRect &frame);

    // Whether server time `time` comes after `since`; the server's clock wraps.
    static bool isLater(quint32 time, quint32 since) { return qint32(time - since) > 0; }

signals:
    // A press at server `time` (`window` none), or a pick of `window` (`time` none).
    void chosen(quint32 time, quint32 window);

private:
    struct Choice {
        quint32 time = 0;
        quint32 window = 0;
        QPoint where;
        // The request that read the pointer's place for the press.
        quint32 placeRead = 0;
        // The pointer moved between the press and that reading: where it was pressed is unknown.
        bool placeUnknown = false;
    };
    void read();
    void follow(const xcb_generic_event_t *event);
    void choose(const Choice &choice);
    struct Pointer {
        // In one of the application's own windows or in its frame.
        bool inOurs = false;
        QPoint where;
        bool held = false;
        // The request that read it: the server's news stamped before it came before the reading.
        quint32 readBy = 0;
    };
    Pointer pointerNow() const;
    bool oursWithin(xcb_window_t window, int depth) const;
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
