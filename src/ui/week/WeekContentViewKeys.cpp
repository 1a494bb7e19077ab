/*
 * Tests the key code alone, so held modifiers make no difference.
 */
#include "WeekContentViewKeys.h"

#include <QKeyEvent>

bool isActivationKey(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter || event.key() == Qt::Key_Space;
}
