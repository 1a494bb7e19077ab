/*
 * Turns left-button mouse events into window moves and zooming. The four event handlers feed
 * handle, which passes them to the gesture object; the action it returns for a press, double click
 * or move is carried out on the top-level window.
 */
#include "WindowDragRegion.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

WindowDragRegion::WindowDragRegion(bool allowsZoom, QWidget *parent) : QWidget(parent), m_gesture(allowsZoom) {}

void WindowDragRegion::handle(QMouseEvent *event)
{
    // Move events report no button of their own, and a release no longer lists its button among
    // those held, so both must be asked.
    const bool left = event->button() == Qt::LeftButton || (event->buttons() & Qt::LeftButton);
    if (!left) {
        // An ignored mouse event goes on to the parent widget.
        event->ignore();
        return;
    }
    const QPointF position = event->globalPosition();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        carryOut(m_gesture.press(position));
        break;
    case QEvent::MouseButtonDblClick:
        carryOut(m_gesture.doubleClick(position));
        break;
    case QEvent::MouseMove:
        // The drag threshold is read at each move, so a changed setting applies at once.
        carryOut(m_gesture.move(position, QApplication::startDragDistance()));
        break;
    case QEvent::MouseButtonRelease:
        m_gesture.release();
        break;
    default:
        break;
    }
    event->accept();
}

void WindowDragRegion::carryOut(WindowDragGesture::Action action)
{
    switch (action) {
    case WindowDragGesture::Action::none:
        return;
    case WindowDragGesture::Action::startMove:
        // Not every platform can move a window for us (offscreen cannot); the press then does nothing.
        if (QWindow *handle = window()->windowHandle())
            handle->startSystemMove();
        return;
    case WindowDragGesture::Action::toggleZoom:
        if (window()->isMaximized())
            window()->showNormal();
        else
            window()->showMaximized();
        return;
    }
}

void WindowDragRegion::mousePressEvent(QMouseEvent *event)
{
    handle(event);
}

void WindowDragRegion::mouseMoveEvent(QMouseEvent *event)
{
    handle(event);
}

void WindowDragRegion::mouseReleaseEvent(QMouseEvent *event)
{
    handle(event);
}

void WindowDragRegion::mouseDoubleClickEvent(QMouseEvent *event)
{
    handle(event);
}
