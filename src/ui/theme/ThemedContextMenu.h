#pragma once

#include "theme/Theme.h"
#include "theme/ThemedMenuItem.h"
#include "theme/ThemedMenuPresentation.h"

#include <QMenu>
#include <functional>
#include <optional>

// The menu of the items for the theme: a ThemedMenu, or the plain menu of the native theme.
// Built for one opening: it deletes itself when it closes. Opened from `opener`, it belongs to the
// opener's window, as the window's dialogs do: a panel that closes when the focus leaves it keeps
// the menus it opened.
QMenu *makeContextMenu(const QList<ThemedMenuItem> &items, const Theme &theme, ThemedMenuPresentation presentation,
                       QWidget *opener, bool reservesLeadingMark = false);

// Shows the menu with its top left corner at a screen position, or with `atAction` over it.
// Opened from the keyboard, the checked row, else the first enabled row, starts active. A press
// on `opener` while the menu is open only closes it, so a button never reopens its own menu.
void popUpMenu(QMenu &menu, const QPoint &position, ThemedMenuPresentation presentation, QAction *atAction = nullptr,
               QWidget *opener = nullptr);

// Where a menu opens below `anchor` (a rectangle in the widget's coordinates) with a gap: left
// edges aligned, right edges in a right-to-left layout.
QPoint menuPositionBelow(const QWidget &widget, const QRect &anchor, const QMenu &menu, int gap);

// Gives `widget` a context menu built afresh from `items` at every opening. A right click opens
// it at the pointer (pointer mode); the Menu key and Shift+F10 open it in keyboard mode below
// the widget's current item (an item view's current index, or what `currentItem` gives in the
// widget's coordinates), else at its top left corner. Children with their own context menu,
// menu buttons among them, keep theirs.
void attachThemedContextMenu(QWidget *widget, std::function<QList<ThemedMenuItem>()> items,
                             std::function<std::optional<QRect>()> currentItem = {});
