#pragma once

#include <QHash>
#include <QObject>
#include <functional>

class QWindow;

// Tells a floating panel (quick entry, the day panel) that the user left it: the focus went to a
// window of the application the panel does not own, or to another application. Two kinds of news
// are not the user's. Before the panel first had the focus, a change is what opened it settling
// (a tray menu handing the focus back to the window it came from, a window manager's late word):
// the panel asks for the focus again, once, or each time the focus goes back to the window it is
// attached to, and a loss of the application's focus waits until the panel had the focus (a
// window manager slow to hand it over, a hot key's grab ending). And on X11 a keyboard grab, the
// hot key's own included, makes the application look inactive for a moment until the focus news
// that follows it arrives: a loss of the application's focus counts only when it still holds once
// the events already queued have been handled. Main thread only.
class PanelFocusWatch : public QObject
{
    Q_OBJECT

public:
    using Owns = std::function<bool(const QWindow *)>;

    // `attachedTo` tells the window the panel opened attached to (none: not attached).
    explicit PanelFocusWatch(Owns owns, Owns attachedTo = {}, QObject *parent = nullptr);

    // From a showing until `stop`; `awaitingFocus` while the panel has not had the focus yet.
    void start(bool awaitingFocus);
    // The panel gave the focus away for a moment (a dialog it opened closed, and the window manager
    // hands the focus to a window of its own choosing): what follows is that settling, as after a
    // showing, and the focus is asked for at each change until it comes. Nothing while not watching.
    void awaitFocusAgain();
    void stop();
    bool isAwaitingFocus() const { return m_watching && m_awaitingFocus; }

signals:
    // Before the panel had the focus, the focus went to another window of the application.
    void focusWanted();
    // The focus went to another window of the application; `toWindowJustShown` when that window
    // has it for the first time since it was shown (one opening, not one a window manager hands
    // a closed dialog's focus back to).
    void focusMovedAway(bool toWindowJustShown);
    // The application lost the focus to another application.
    void applicationLeft();

private:
    void followFocus(QWindow *window);
    void followApplicationState(Qt::ApplicationState state);
    void confirmApplicationLeft();
    // Whether the focus is the window's first since it was shown; remembers it.
    bool firstFocusSinceShown(QWindow *window);

    Owns m_owns;
    Owns m_attachedTo;
    bool m_watching = false;
    bool m_awaitingFocus = false;
    // While awaiting the focus, it was asked for again.
    bool m_askedForFocus = false;
    // It is asked for at every change until it comes (a window manager may hand the focus of a
    // closed dialog on more than once).
    bool m_askingUntilFocused = false;
    bool m_confirming = false;
    // The windows that had the focus since they were last shown, with what forgets them.
    struct Forgetting {
        QMetaObject::Connection hidden;
        QMetaObject::Connection destroyed;
    };
    QHash<const QWindow *, Forgetting> m_focusedSinceShown;
};
