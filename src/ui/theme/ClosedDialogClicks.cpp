#include "ClosedDialogClicks.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>

void ClosedDialogClicks::install()
{
    static QPointer<ClosedDialogClicks> installed;
    if (installed || !qApp)
        return;
    installed = new ClosedDialogClicks;
    installed->setParent(qApp);
    qApp->installEventFilter(installed);
}

ClosedDialogClicks::ClosedDialogClicks()
{
    m_clock.start();
}

bool ClosedDialogClicks::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Hide:
        if (auto *dialog = qobject_cast<QDialog *>(watched); dialog && dialog->isWindow())
            dialogHidden(*dialog);
        return false;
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
    QWidget *window = static_cast<QWidget *>(watched)->window();
    if (!window->isVisible() && window->windowHandle() && qobject_cast<const QDialog *>(window))
        return true;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease
        || event->type() == QEvent::ShortcutOverride)
        return keyEvent(*window, *static_cast<QKeyEvent *>(event));
    return mouseEvent(*window, *static_cast<QMouseEvent *>(event));
}

bool ClosedDialogClicks::withinInterval(const Press &closing, quint64 timestamp) const
{
    const qint64 interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    if (closing.timestamp != 0 && timestamp >= closing.timestamp)
        return timestamp - closing.timestamp <= quint64(interval);
    return m_clock.elapsed() - closing.readAt <= interval;
}

bool ClosedDialogClicks::sameTime(const Press &press, quint64 timestamp)
{
    // A release lost to another filter leaves the next press of the key or button a new one all the same.
    return press.timestamp == timestamp || press.timestamp == 0 || timestamp == 0;
}

void ClosedDialogClicks::pressed(Press &last, const Press &press, bool key)
{
    // Anything else the user does ends the gesture.
    m_closingMouse.reset();
    m_closingKey.reset();
    last = press;
    m_lastInputWindow = press.window;
    m_lastInputWasKey = key;
}

void ClosedDialogClicks::released(Press &last, int code, QWidget &window, bool key)
{
    if (last.code != code || last.released)
        return;
    last.released = true;
    m_lastInputWindow = &window;
    m_lastInputWasKey = key;
}

bool ClosedDialogClicks::mouseEvent(QWidget &window, QMouseEvent &event)
{
    const int button = event.button();
    switch (event.type()) {
    case QEvent::MouseMove:
        // A drag begun by a dropped press.
        return m_droppedButton && (event.buttons() & *m_droppedButton);
    case QEvent::MouseButtonRelease:
        if (m_droppedButton == button) {
            m_droppedButton.reset();
            m_lastMouse.released = true;
            return true;
        }
        released(m_lastMouse, button, window, false);
        return false;
    default:
        break;
    }
    // A press, or the double click that follows one: seen again as it goes up to a parent.
    if (m_droppedButton == button)
        return true;
    if (m_lastMouse.code == button && !m_lastMouse.released && m_lastMouse.global == event.globalPosition()
        && sameTime(m_lastMouse, event.timestamp()))
        return false;
    const Press press{button, event.globalPosition(), event.timestamp(), m_clock.elapsed(), &window, false};
    if (m_closingMouse && m_closingMouse->code == button && withinInterval(*m_closingMouse, press.timestamp)) {
        const QPointF moved = press.global - m_closingMouse->global;
        const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
        if (qAbs(moved.x()) <= distance && qAbs(moved.y()) <= distance) {
            // A third click of the same gesture goes too.
            m_closingMouse = press;
            m_droppedButton = button;
            return true;
        }
    }
    pressed(m_lastMouse, press, false);
    return false;
}

bool ClosedDialogClicks::keyEvent(QWidget &window, QKeyEvent &event)
{
    const int key = event.key();
    if (key == 0 || key == Qt::Key_unknown)
        return false;
    const bool closingKey = m_closingKey && m_closingKey->code == key;
    if (event.type() == QEvent::KeyRelease) {
        if (m_droppedKey == key) {
            if (!event.isAutoRepeat()) {
                m_droppedKey.reset();
                if (m_lastKey.code == key)
                    m_lastKey.released = true;
            }
            return true;
        }
        if (event.isAutoRepeat())
            return closingKey;
        // Space answers as it is released.
        released(m_lastKey, key, window, true);
        return false;
    }
    // A press, first offered as a shortcut: accepted, it comes as a key press, which is dropped.
    const auto drop = [&] {
        m_droppedKey = key;
        if (event.type() == QEvent::ShortcutOverride)
            event.accept();
        return true;
    };
    if (m_droppedKey == key)
        return drop();
    if (event.isAutoRepeat())
        return closingKey ? drop() : false;
    // Offered as a shortcut before it comes as a key press, and seen again as it goes up to a parent.
    if (m_lastKey.code == key && !m_lastKey.released && sameTime(m_lastKey, event.timestamp()))
        return false;
    const Press press{key, {}, event.timestamp(), m_clock.elapsed(), &window, false};
    if (closingKey && withinInterval(*m_closingKey, press.timestamp)) {
        m_closingKey = press;
        return drop();
    }
    pressed(m_lastKey, press, true);
    return false;
}

void ClosedDialogClicks::dialogHidden(QWidget &dialog)
{
    const Press &last = m_lastInputWasKey ? m_lastKey : m_lastMouse;
    if (m_lastInputWindow != &dialog || last.window != &dialog)
        return;
    // A popup closed by a press outside it leaves the user's next click to what lies there.
    if (!m_lastInputWasKey && !dialog.rect().contains(dialog.mapFromGlobal(last.global.toPoint())))
        return;
    // Its handling closed the dialog; one closed by other means long after leaves a press too old
    // to be a double click's first.
    (m_lastInputWasKey ? m_closingKey : m_closingMouse) = last;
    (m_lastInputWasKey ? m_closingMouse : m_closingKey).reset();
    m_lastInputWindow.clear();
    // The rest of the gesture is dropped before any other filter of the application acts on it
    // (a panel's Escape): the filter installed last is asked first.
    qApp->installEventFilter(this);
}
