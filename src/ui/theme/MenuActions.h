#pragma once

#include "theme/Theme.h"

#include <QIcon>
#include <QString>

// What the themed and the native menus set on their QActions alike, so the tray's exported menu,
// screen readers and QMenu's own keyboard handling see the same rows.
namespace MenuActions {

// A title as action text: a "&" in a project name would otherwise be read as a mnemonic.
QString text(const QString &title);
// The symbol as an action icon in the theme's label colour, dimmed when disabled and on-accent
// on a highlighted row; a null icon for a symbol the table does not name.
QIcon icon(const QString &symbol, const Theme &theme);

} // namespace MenuActions
