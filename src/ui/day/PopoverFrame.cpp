/*
 * Fills the popover from its own palette and strokes its edge, pulled in by one because a QRect
 * outline otherwise falls outside on the right and bottom.
 */
#include "PopoverFrame.h"

#include "theme/SemanticColors.h"
#include "ui/theme/ThemeRoot.h"

#include <QPainter>
#include <QWidget>

void paintPopoverFrame(QWidget &popover)
{
    QPainter painter(&popover);
    painter.fillRect(popover.rect(), popover.palette().color(QPalette::Window));
    painter.setPen(SemanticColors::of(themeOf(&popover).scheme()).separator);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(popover.rect().adjusted(0, 0, -1, -1));
}
