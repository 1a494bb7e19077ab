/*
 * Finds the outer rectangle of a widget's top-level window, asking the native window while shown;
 * frameless windows use plain geometry.
 */
#include "WindowFrame.h"

#include <QWidget>
#include <QWindow>

QRect windowFrame(const QWidget &widget)
{
    const QWidget *window = widget.window();
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return window->geometry();
    if (const QWindow *handle = window->windowHandle(); handle && window->isVisible())
        return handle->frameGeometry();
    return window->frameGeometry();
}
