#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <optional>

class QKeyEvent;
class QMouseEvent;
class QWidget;

// Keeps the rest of the gesture that answered a dialog from answering anything else. A double click
// or a key typed twice on an answer comes as two presses: the first answers and closes the dialog,
// the second lands wherever the pointer or the focus is by then. The X server may still send it to
// the dialog's window, which Qt hands to the button under it once hidden (the answer given again),
// or the window beneath gets it (a row's Start Again, the editor of the row that moved up, the next
// alert shown in the same spot, a panel hidden by a second Escape). So once a press or a key has
// closed a dialog, the second press of that double click (within the double-click interval and
// distance of the closing press, with its double click and release) and the same key again within
// that interval, or auto-repeated, are dropped wherever they land; any other input goes through
// and ends the gesture. Input that reaches a hidden dialog's widgets is dropped too. For every
// dialog at once; main thread only.
class ClosedDialogClicks : public QObject
{
    Q_OBJECT

public:
    // Once the application object is made; later calls change nothing.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A press as read: event times are the window system's where it gives them (synthesized keys
    // carry none), else when the application read them.
    struct Press {
        int code = 0; // the mouse button or the key
        QPointF global;
        quint64 timestamp = 0;
        qint64 readAt = 0;
        QPointer<QWidget> window;
        bool released = false;
    };

    ClosedDialogClicks();

    bool mouseEvent(QWidget &window, QMouseEvent &event);
    bool keyEvent(QWidget &window, QKeyEvent &event);
    void dialogHidden(QWidget &dialog);
    bool withinInterval(const Press &closing, quint64 timestamp) const;
    static bool sameTime(const Press &press, quint64 timestamp);
    // A new press or key that goes through, which becomes `last`.
    void pressed(Press &last, const Press &press, bool key);
    // `code` released: its handling may close the dialog it was pressed in.
    void released(Press &last, int code, QWidget &window, bool key);

    QElapsedTimer m_clock;
    Press m_lastMouse;
    Press m_lastKey;
    // Where the last press or key went, whose handling may close its dialog.
    QPointer<QWidget> m_lastInputWindow;
    bool m_lastInputWasKey = false;
    // The press or key that closed a dialog, while its gesture may go on.
    std::optional<Press> m_closingMouse;
    std::optional<Press> m_closingKey;
    // A press or key being dropped, until it is released.
    std::optional<int> m_droppedButton;
    std::optional<int> m_droppedKey;
};
