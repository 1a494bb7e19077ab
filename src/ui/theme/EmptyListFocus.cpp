/*
 * Sets a list's focus policy and reports a focus already held, which NoFocus does not take away.
 */
#include "EmptyListFocus.h"

#include <QWidget>

bool EmptyListFocus::mustPassFocus(QWidget &list, bool empty)
{
    list.setFocusPolicy(empty ? Qt::NoFocus : Qt::StrongFocus);
    return empty && list.hasFocus();
}
