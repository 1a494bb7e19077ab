#include "WindowDragRegion.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

namespace {

void carryOut(WindowDragGesture::Action action, QWidget &widget)
{
    QWidget *window = widget.window();
    switch (action) {
    case WindowDragGesture::Action::none:
        return;
    case WindowDragGesture::Action::startMove:
        // Not every platform can move a window for us (offscreen cannot); the press then does nothing.
        if (QWindow *handle = window->windowHandle())
            handle->startSystemMove();
        return;
    case WindowDragGesture::Action::toggleZoom:
        if (window->isMaximized())
            window->showNormal();
        else
            window->showMaximized();
        return;
    }
}

} // namespace

WindowDragRegion::WindowDragRegion(bool allowsZoom, QWidget *parent) : QWidget(parent), m_gesture(allowsZoom) {}

bool WindowDragRegion::handleMouse(WindowDragGesture &gesture, QWidget &widget, QMouseEvent &event)
{
    const bool left = event.button() == Qt::LeftButton || (event.buttons() & Qt::LeftButton);
    if (!left)
        return false;
    const QPointF position = event.globalPosition();
    switch (event.type()) {
    case QEvent::MouseButtonPress:
        carryOut(gesture.press(position), widget);
        return true;
    case QEvent::MouseButtonDblClick:
        carryOut(gesture.doubleClick(position), widget);
        return true;
    case QEvent::MouseMove:
        carryOut(gesture.move(position, QApplication::startDragDistance()), widget);
        return true;
    case QEvent::MouseButtonRelease:
        gesture.release();
        return true;
    default:
        return false;
    }
}

void WindowDragRegion::handle(QMouseEvent *event)
{
    if (handleMouse(m_gesture, *this, *event))
        event->accept();
    else
        event->ignore();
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
