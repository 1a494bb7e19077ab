#pragma once

#include <QObject>

// Keeps a dialog that has closed from taking the rest of a click begun on it. The X server sends
// the second click of a double click to the dialog's window before the first one's answer has
// closed it, and Qt still hands that click to the button under it once it is hidden: the answer is
// given again (an entry deleted twice, a restore run twice, an alert's next one dismissed unseen).
// Keys typed fast reach its focused button the same way until the window manager moves the focus.
// So mouse and key input that reaches a hidden dialog's widgets is dropped, for every dialog at once.
class ClosedDialogClicks : public QObject
{
    Q_OBJECT

public:
    // Once the application object is made; later calls change nothing.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ClosedDialogClicks() = default;
};
