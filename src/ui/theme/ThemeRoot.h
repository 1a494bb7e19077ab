#pragma once

#include "theme/Theme.h"

#include <QEvent>
#include <QFont>
#include <QPalette>
#include <optional>

class QWidget;
class ThemeManager;

// The reduced form (quick-entry panel) paints no background of its own.
enum class ThemeRootForm { full, reduced };

// Makes `root` (a window, panel, dialog or popup) wear the theme: the scheme's palette with the
// accent as highlight, the theme's body font, the themedDark window background. Widgets below
// read it with `themeOf`. Qt hands no palette to popups and dialogs: each of them is a root.
void applyThemeRoot(QWidget *root, const Theme &theme, ThemeRootForm form = ThemeRootForm::full);
// Applies the manager's theme now and again whenever it changes, while the root lives.
void bindThemeRoot(QWidget *root, const ThemeManager &manager, ThemeRootForm form = ThemeRootForm::full);
// The theme of the nearest root at or above `widget`. Outside every root (a widget not yet placed)
// the running application's theme, so it is built in its final fonts; the default theme when no
// application runs.
Theme themeOf(const QWidget *widget);
// Sent to a root that has just been handed a theme and to every widget under it, for widgets that
// keep fonts or colours of their own: a theme can change without changing the root's palette or font.
QEvent::Type themeChangeEvent();

// The QFont of a text style in the theme of the widget's root (Theme::font made concrete).
QFont themeFont(const QWidget *widget, TextStyle style, std::optional<FontWeight> weight = std::nullopt,
                bool tabularDigits = false);

// What a root sets, for widgets that draw outside one.
QPalette themePalette(const Theme &theme, ThemeRootForm form = ThemeRootForm::full);
QFont themeRootFont(const Theme &theme);
