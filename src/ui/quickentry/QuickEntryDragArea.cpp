/*
 * Turns a left press on the widget into a window move run by the window system.
 */
#include "QuickEntryDragArea.h"

#include "platform/LocalizedText.h"

#include <QMouseEvent>
#include <QWindow>

QuickEntryDragArea::QuickEntryDragArea(QWidget *parent) : QWidget(parent)
{
    setToolTip(localizedText(textKey("quick_entry.move")));
}

void QuickEntryDragArea::mousePressEvent(QMouseEvent *event)
{
    QWindow *handle = window()->windowHandle();
    // The handle is null until the window has a native one; a press not taken here goes on to
    // QWidget.
    if (event->button() == Qt::LeftButton && handle && handle->startSystemMove()) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}
