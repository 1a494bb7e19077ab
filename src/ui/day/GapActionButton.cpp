/*
 * Settles at construction what a click does: a given action is connected to `clicked` and the menu
 * callback is dropped, while an empty action makes the button open the menu.
 */
#include "GapActionButton.h"

GapActionButton::GapActionButton(const QString &title, const QString &symbol,
                                 std::function<QList<ThemedMenuItem>()> menuItems, std::function<void()> action,
                                 QWidget *parent)
    : RowIconButton(title, symbol, parent)
{
    setLook({false, QSizeF(side, side)});
    if (action)
        connect(this, &QAbstractButton::clicked, this, std::move(action));
    else
        setMenuItems(std::move(menuItems));
}
