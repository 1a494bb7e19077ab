#pragma once

#include "HotKeyRegistrar.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QTimer>

struct xcb_connection_t;

// Passive key grabs on the X11 root window, on the application's own X connection. Each combination
// is grabbed four times (plain, with CapsLock, with NumLock (whichever modifier carries it), with
// both) so the locks do not get in the way, as checked requests: when the server refuses any of
// them the others are released and the registration is refused. The grabs report every event on the
// root window, whichever window has the focus (the application's own included); presses arrive
// through Qt's native event filter, also a press that reaches one of the application's windows
// while it holds the keyboard itself (an open menu), and are reported on the next turn of the event
// loop, after the window system's news read with them (a focus change); `pressRead` comes at once,
// with the press's place among the keys read with it. A key held down (auto-repeat) presses once:
// the key counts as held until its release reaches any of the application's windows or the
// server's keyboard state shows it up, so a release that went elsewhere never makes the next press
// look like a repeat. Outside an X11 session every registration is unsupported. Main thread only.
class X11HotKeyRegistrar final : public HotKeyRegistrar, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit X11HotKeyRegistrar(QObject *parent = nullptr);
    ~X11HotKeyRegistrar() override;

    Result registerKey(quint32 id, quint32 keyCode, quint32 modifiers) override;
    void unregisterKey(quint32 id) override;
    void setPaused(bool paused) override;
    bool isSupported() const override { return m_connection != nullptr; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    struct Grab {
        quint8 keyCode = 0;
        quint32 storedModifiers = 0;
        // The X11 modifier bits the stored ones stand for.
        quint16 modifiers = 0;
        bool grabbed = false;
        // Between the press and the release of the key.
        bool held = false;
        // The server time of the last release: a press at the same time is an auto-repeat.
        quint32 releasedAt = 0;
    };
    struct Masks {
        quint16 numLock = 0;
        quint16 super = 0;
        quint16 alt = 0;
    };

    quint16 x11Modifiers(quint32 stored) const;
    // The modifier bits a press may carry beyond the combination's: the locks.
    quint16 lockMask() const;
    bool grab(Grab &grab);
    void ungrab(Grab &grab);
    void readModifierMapping();
    // Whether the event was one of the grabbed combinations (a release: of a grabbed key).
    bool handleKey(bool press, quint8 keyCode, quint16 state, quint32 time);
    // Releases the keys the server's keyboard state shows up; stops once none is held.
    void checkHeldKeys();
    // Keeps the keys read at the latest server time, for the mark of a press at that time.
    void noteKeyTime(quint8 keyCode, bool press, quint32 time);

    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    Masks m_masks;
    QHash<quint32, Grab> m_grabs;
    bool m_paused = false;
    QTimer m_heldCheck;
    std::pair<quint32, QList<KeyStreamMark::Key>> m_keysAtLastTime;
};
