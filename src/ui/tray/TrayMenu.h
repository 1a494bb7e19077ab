#pragma once

#include "theme/Theme.h"
#include "theme/ThemedMenuItem.h"

class QMenu;

// Fills the tray's menu afresh with the rows. Trays draw the menu themselves (over DBusMenu under
// StatusNotifierItem), so it is a plain menu: the symbols as tinted icons, a project's colour as a
// small dot in the icon's place.
void fillTrayMenu(QMenu &menu, const QList<ThemedMenuItem> &items, const Theme &theme);
