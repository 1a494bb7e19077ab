#pragma once

#include <QObject>

class QWidget;

// Keeps a dialog that has closed from taking the rest of a click begun on it. The X server sends
// the second click of a double click to the dialog's window before the first one's answer has
// closed it, and Qt still hands that click to the button under it once it is hidden: the answer is
// given again (an entry deleted twice, the second time refused as gone). So mouse input that reaches
// the dialog's window while it is hidden is dropped. Owned by the dialog; before it opens.
class ClosedDialogClicks : public QObject
{
    Q_OBJECT

public:
    explicit ClosedDialogClicks(QWidget &dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_dialog;
    bool m_watchingWindow = false;
};
