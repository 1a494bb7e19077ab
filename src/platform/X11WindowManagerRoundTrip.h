#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <xcb/xcb.h>

// A question the X11 window manager answers in its turn. It handles what the server tells it in
// order, so once the answer is in, it has acted on everything it was told before the question was
// asked (the focus of a window that went, handed on). The question asks the frame extents of a
// window of the application's own that never shows, which window managers answer by setting them.
// `answered` also tells which of the application's windows had the keyboard, as the focus news
// read before the answer left it: later news is of what came after. Outside X11, or with no
// window manager, no answer comes. Main thread only.
class X11WindowManagerRoundTrip : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit X11WindowManagerRoundTrip(QObject *parent = nullptr);
    ~X11WindowManagerRoundTrip() override;

    void ask();

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    // Every question asked so far is answered; `focused` as the focus news before it left it.
    void answered(quint32 focused);

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_request = XCB_ATOM_NONE;
    xcb_atom_t m_extents = XCB_ATOM_NONE;
    int m_unanswered = 0;
    // The application's window with the keyboard, as the focus news read so far tell (0: none).
    quint32 m_focused = 0;
};
