#pragma once

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QWindow>

class QWidget;

// Keeps a dialog's frame centred over the frame of the window it asks over, or as near that centre
// as the screen's available area holds the whole dialog (over a window partly off the screen): as
// it maps, once the window manager has framed it, when it changes its own size while it shows, and
// whenever that window moves or is resized (a window opened at launch is placed by the window
// manager only after it shows, so after the dialog took its place over it). Once the user moves or
// resizes the dialog, it stays where they put it until it shows again. While the user does not see
// that window (closed to the tray, minimised, or on another workspace), the dialog opens as one of no
// window: in the middle of the screen the user points at, on the workspace they are on; once that
// window shows again, it goes with it again, over it, and takes the keyboard as that window has it.
// A modal one blocks that window throughout.
// Qt centres a dialog by a frame it guesses, yet places a window not framed yet by its own corner,
// which puts it a title bar too high. Before it maps, the window manager is asked the frame it will
// get, so that it shows where it stays. A modal one also gets the keys typed at its window as it
// shows, before it has the keyboard. Owned by the dialog.
class CentredOverWindow : public QObject
{
    Q_OBJECT

public:
    CentredOverWindow(QWidget &dialog, QWidget &owner);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether the user sees the window it asks over: shown, not minimised, on their workspace.
    bool ownerShows() const;
    void watchWindow();
    void followOwner();
    // Whether the window system's report of the dialog's size or place is one this object or the
    // dialog asked for; any other is the user's drag (through the window manager).
    bool asked(const QEvent &event);
    // Where the dialog's window goes (inside a frame of margins `frame`).
    QPoint placeFor(const QMargins &frame) const;
    // Places the dialog's frame, of margins `frame`, over the frame of its window.
    void placeInside(const QMargins &frame);
    // Gives the keyboard of its window to the question to answer first over that window.
    void takeKeyboardFromWindow();

    QWidget &m_dialog;
    QWidget &m_owner;
    QPointer<QWindow> m_window;
    // The window it belongs with.
    QPointer<QWindow> m_transientParent;
    // Shown as one of no window, while the window it asks over did not show.
    bool m_apart = false;
    // The frame it was placed inside as it showed, before the window manager framed it.
    QMargins m_frameToCome;
    bool m_exposed = false;
    // The last sizes the dialog gave itself and frame places asked for it.
    QList<QSize> m_askedSizes;
    QList<QPoint> m_askedFrames;
    // Moved or resized by the user: no longer followed.
    bool m_putByUser = false;
};

// Keeps a question or alert centred over the window of the widget it asks for (its parent), where it
// has one, while that window shows; one asked for a window the user does not see (closed to the
// tray, minimised, or on another workspace) shows in the middle of the screen where they are, as an
// alert of no window. Before it opens.
void keepCentredOverItsWindow(QWidget &dialog);
// The same over `window` for a dialog made with no parent: a window of its own, which no question
// waiting over `window` blocks (About). It stops following `window` once that is gone.
void keepCentredOverWindow(QWidget &dialog, QWidget &window);
