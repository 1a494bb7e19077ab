#include "ClosedDialogClicks.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

ClosedDialogClicks::ClosedDialogClicks(QWidget &dialog) : QObject(&dialog), m_dialog(dialog)
{
    // Its window is there once it shows; mouse input reaches the window before any of its widgets.
    dialog.installEventFilter(this);
}

bool ClosedDialogClicks::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_dialog) {
        if (event->type() == QEvent::Show && !m_watchingWindow && m_dialog.windowHandle()) {
            m_dialog.windowHandle()->installEventFilter(this);
            m_watchingWindow = true;
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return !m_dialog.isVisible();
    default:
        return false;
    }
}
