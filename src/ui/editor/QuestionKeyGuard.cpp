/*
 * Watches the whole application's events to time how long the question's window has been active,
 * and swallows keys aimed at it until that time reaches settleMs. Activation starts the clock,
 * deactivation invalidates it, and takesKeys reads it.
 */
#include "QuestionKeyGuard.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

QuestionKeyGuard::QuestionKeyGuard(QWidget &question) : QObject(&question), m_question(question)
{
    // Keys go to the focused control inside the question, and a shortcut is asked for first.
    qApp->installEventFilter(this);
    // A window that is already active gets no WindowActivate to start the clock.
    if (question.isActiveWindow())
        m_focusedSince.start();
}

bool QuestionKeyGuard::takesKeys() const
{
    return m_focusedSince.isValid() && m_focusedSince.elapsed() >= settleMs;
}

bool QuestionKeyGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (watched == &m_question)
            m_focusedSince.start();
        break;
    case QEvent::WindowDeactivate:
        if (watched == &m_question)
            m_focusedSince.invalidate();
        break;
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == &m_question && !takesKeys()) {
            // Accepting a ShortcutOverride makes Qt skip the shortcut and send a KeyPress instead,
            // which is filtered here too.
            event->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
