/*
 * Keeps one visibility flag up to date from the application's events. The filter turns it on for a
 * Tab that moves focus and off for a mouse press, and a change of application state away from
 * active turns it off as well. Each path goes through setVisible, which signals only real changes.
 */
#include "KeyboardFocusVisibility.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>

namespace {

bool isFocusMovingTab(const QKeyEvent &event)
{
    // Shift is left out of the mask on purpose, as Shift+Tab moves focus backwards.
    constexpr auto chorded = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab) && !(event.modifiers() & chorded);
}

} // namespace

KeyboardFocusVisibility &KeyboardFocusVisibility::shared()
{
    Q_ASSERT(QCoreApplication::instance());
    // Parented to the application, so it goes with it rather than after it.
    static QPointer<KeyboardFocusVisibility> instance;
    // The pointer clears itself when the application deletes its child, so a later application
    // gets a new instance rather than a dangling one.
    if (!instance)
        instance = new KeyboardFocusVisibility(QCoreApplication::instance());
    return *instance;
}

KeyboardFocusVisibility::KeyboardFocusVisibility(QObject *parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
    // A plain QCoreApplication has no application state to follow, so only the event filter works
    // there.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                setVisible(false);
        });
    }
}

void KeyboardFocusVisibility::setVisible(bool visible)
{
    // An application-wide filter can see one click several times, once for each object it is
    // delivered to; this keeps that to one signal.
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit visibleChanged(visible);
}

bool KeyboardFocusVisibility::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
        setVisible(false);
        break;
    case QEvent::KeyPress:
        if (isFocusMovingTab(*static_cast<QKeyEvent *>(event)))
            setVisible(true);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
