#include "ClosedDialogClicks.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>

void ClosedDialogClicks::install()
{
    static QPointer<ClosedDialogClicks> installed;
    if (installed || !qApp)
        return;
    installed = new ClosedDialogClicks;
    installed->setParent(qApp);
    qApp->installEventFilter(installed);
}

bool ClosedDialogClicks::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        break;
    default:
        return false;
    }
    if (!watched->isWidgetType())
        return false;
    // A dialog that never showed has no window for the server to send to: input made on its
    // widgets directly is no stale one.
    const QWidget *window = static_cast<QWidget *>(watched)->window();
    return !window->isVisible() && window->windowHandle() && qobject_cast<const QDialog *>(window);
}
