#pragma once

#include "FontSpec.h"
#include "ThemedMenuItem.h"

#include <QFontMetricsF>
#include <QRectF>
#include <optional>

struct Theme;

// Where a row's checkmark, icon or project dot, title and chevron go, in the row's own
// coordinates; mirrored in a right-to-left layout.
struct ThemedMenuRowLayout {
    std::optional<QRectF> checkmark;
    std::optional<QRectF> icon;
    std::optional<QRectF> projectDot;
    std::optional<QRectF> chevron;
    // From the title's start to the chevron's column; the title is centred vertically in it.
    QRectF title;
};

// Sizes and columns of a themed menu, in logical pixels. Every row and header of one menu shares
// one width, wide enough for the longest title: titles are never cut.
namespace ThemedMenuMetrics {

constexpr double leadingInset = 14;
constexpr double markColumn = 20;
constexpr double markSize = 12;
// An icon or a project dot and the gap after it.
constexpr double iconColumn = 25;
constexpr double iconSize = 16;
constexpr double dotSize = 7;
constexpr double dotOffset = 4.5;
constexpr double chevronSize = 10;
constexpr double chevronTrailingInset = 12;
// Beyond the longest title: the leading inset, an icon column and room at the trailing end.
constexpr int widthAllowance = 61;
constexpr int submenuAllowance = 16;
constexpr int rowPadding = 10;
constexpr int headerPadding = 8;
constexpr int separatorHeight = 11;
constexpr double separatorInset = 10;
// The highlight is a rounded rectangle inset from the row's edges.
constexpr double highlightInsetX = 5;
constexpr double highlightInsetY = 1;
constexpr double highlightRadius = 8;

// The control font at 13 px with the theme's scale and family factor.
FontSpec rowFont(const Theme &theme);
// The row font two pixels smaller (9 at least) and bold.
FontSpec headerFont(const FontSpec &rowFont);
// Headers are drawn in upper case, whatever case their title has.
QString headerText(const QString &title);

// The width of this list's rows (its submenus measure their own children): the longest title,
// rounded up, plus the allowance; more when the list holds a submenu or reserves the mark column.
int menuWidth(const QList<ThemedMenuItem> &items, const QFontMetricsF &row, const QFontMetricsF &header,
              bool reservesLeadingMark);
int rowHeight(const QFontMetricsF &row);
int headerHeight(const QFontMetricsF &header);
// A submenu keeps a checkmark column when one of its own rows is checked.
bool reservesLeadingMark(const QList<ThemedMenuItem> &children);

ThemedMenuRowLayout rowLayout(const ThemedMenuItem &item, const QSizeF &size, bool reservesLeadingMark,
                              Qt::LayoutDirection direction);
QRectF headerTitleRect(const QSizeF &size, Qt::LayoutDirection direction);
QRectF highlightRect(const QSizeF &size);

} // namespace ThemedMenuMetrics
