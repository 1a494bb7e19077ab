#include "LeftoverKeyGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

namespace {

// The keys that press the focused control.
bool presses(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Select:
        return true;
    default:
        return false;
    }
}

} // namespace

LeftoverKeyGuard::LeftoverKeyGuard(QObject *parent) : QObject(parent)
{
    m_end = new QTimer(this);
    m_end->setSingleShot(true);
    m_end->setInterval(int(settleMs));
    connect(m_end, &QTimer::timeout, this, &QObject::deleteLater);
    // Keys go to the focused control of whichever window has the focus, and a shortcut is asked for first.
    qApp->installEventFilter(this);
    restart();
}

void LeftoverKeyGuard::restart()
{
    m_since.start();
    m_end->start();
}

bool LeftoverKeyGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        // A window manager slow to hand the focus over: the moment counts from when it arrives.
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            restart();
        break;
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        if (watched->isWidgetType() && m_since.elapsed() < settleMs && presses(*static_cast<QKeyEvent *>(event))) {
            event->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
