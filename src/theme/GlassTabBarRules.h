#pragma once

#include "GlassTabBarItem.h"
#include "Theme.h"

#include <QColor>
#include <QList>
#include <QSizeF>
#include <QString>
#include <optional>

// The window tab bar's geometry and indicator: a centred row of tabs (a symbol above a title),
// the selected one marked by a rounded indicator behind its label that slides from tab to tab.
namespace GlassTabBarRules {

constexpr double tabSpacing = 4;
constexpr double topPadding = 6;
constexpr double bottomPadding = 10;
constexpr double tabHorizontalPadding = 10;
constexpr double tabVerticalPadding = 5;
constexpr double minimumTabWidth = 48;
constexpr double symbolSize = 19;
constexpr double symbolFrameHeight = 24;
constexpr double symbolTitleSpacing = 3;
constexpr double cornerRadius = 12;

// A tab around a one-line title: titles are never cut, so a long one widens its tab.
QSizeF tabSize(const QSizeF &titleSize);
// The tab that carries the indicator: none when the selection is none of the tabs.
std::optional<int> indicatorIndex(const QList<GlassTabBarItem> &tabs, const QString &selection);
// The indicator moves from the old tab to the new one unless motion is reduced, there was no
// indicator before, or the caller gave the indicator a new identity (its transition generation).
bool indicatorSlides(bool hadIndicator, bool generationChanged, bool reducesMotion);
// With glass on, the glass surface's material; with glass off, the control background.
QColor indicatorFill(const Theme &theme, ColorScheme scheme);

} // namespace GlassTabBarRules
