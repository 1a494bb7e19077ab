#pragma once

#include "theme/Theme.h"
#include "theme/ThemedMenuItem.h"

#include <QMenu>

// The plain menu of the native theme, built from the same items as a themed one: checkable
// actions and tinted icons; headers as disabled bold rows (Fusion draws no section titles);
// no red rows and no project dots. A chosen row's handler runs after the menu has closed.
QMenu *makeNativeMenu(const QList<ThemedMenuItem> &items, const Theme &theme, QWidget *parent = nullptr);
