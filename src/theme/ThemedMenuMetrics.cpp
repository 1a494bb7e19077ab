/*
 * Measures menus and places the parts of their rows. Widths and heights are font metrics rounded
 * up plus fixed allowances. rowLayout moves x from the leading edge past the mark and icon columns
 * to the title, as if left to right, and mirrors the finished rectangles at the end. menuWidth and
 * rowLayout need the same reservesLeadingMark answer, or titles lose the width of the mark column.
 */
#include "ThemedMenuMetrics.h"

#include "SymbolIcons.h"
#include "Theme.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

constexpr double rowFontSize = 13;
constexpr double headerSizeReduction = 2;
constexpr double smallestHeaderSize = 9;

// In a row 200 wide, a rectangle from 10 to 30 lands at 200 - 30 = 170 and keeps its width.
QRectF mirrored(const QRectF &rect, double width, Qt::LayoutDirection direction)
{
    if (direction == Qt::LeftToRight)
        return rect;
    return {width - rect.right(), rect.top(), rect.width(), rect.height()};
}

// A side of 16 in a row 24 high leaves (24 - 16) / 2 = 4 above and below.
QRectF centredSquare(double x, double side, double rowHeight)
{
    return {x, (rowHeight - side) / 2, side, side};
}

bool showsIcon(const ThemedMenuItem &item)
{
    return item.systemImage && SymbolIcons::lookup(*item.systemImage).has_value();
}

} // namespace

FontSpec ThemedMenuMetrics::rowFont(const Theme &theme)
{
    // Scale and family factor both apply, but controlFont skips them for a native theme, which
    // gets 13 px.
    return theme.controlFont(false, true, true, rowFontSize, FontWeight::regular);
}

FontSpec ThemedMenuMetrics::headerFont(const FontSpec &rowFont)
{
    FontSpec header = rowFont;
    // A row font of 13 px gives a header of 11; one of 10 gives 9 rather than 8.
    header.pixelSize = std::max(rowFont.pixelSize - headerSizeReduction, smallestHeaderSize);
    header.weight = FontWeight::bold;
    return header;
}

QString ThemedMenuMetrics::headerText(const QString &title)
{
    // The casing follows the default locale. menuWidth measures this text, so a header drawn with
    // other casing may not fit.
    return QLocale().toUpper(title);
}

int ThemedMenuMetrics::menuWidth(const QList<ThemedMenuItem> &items, const QFontMetricsF &row,
                                 const QFontMetricsF &header, bool reservesLeadingMark)
{
    double longest = 0;
    bool holdsSubmenu = false;
    for (const ThemedMenuItem &item : items) {
        switch (item.kind) {
        case ThemedMenuItem::Kind::separator:
            break;
        case ThemedMenuItem::Kind::sectionHeader:
            // Measured as drawn, so an upper-case bold header is never cut either.
            longest = std::max(longest, header.horizontalAdvance(headerText(item.title)));
            break;
        case ThemedMenuItem::Kind::submenu:
            holdsSubmenu = true;
            [[fallthrough]];
        case ThemedMenuItem::Kind::action:
            longest = std::max(longest, row.horizontalAdvance(item.title));
            break;
        }
    }
    // Rounding up keeps a fraction of a pixel from cutting the longest title: 120.2 counts as 121.
    // An empty list gets the allowances alone.
    int width = int(std::ceil(longest)) + widthAllowance;
    // Added once, however many submenus the menu holds.
    if (holdsSubmenu)
        width += submenuAllowance;
    if (reservesLeadingMark)
        width += int(markColumn);
    return width;
}

int ThemedMenuMetrics::rowHeight(const QFontMetricsF &row)
{
    return int(std::ceil(row.height())) + rowPadding;
}

int ThemedMenuMetrics::headerHeight(const QFontMetricsF &header)
{
    return int(std::ceil(header.height())) + headerPadding;
}

bool ThemedMenuMetrics::reservesLeadingMark(const QList<ThemedMenuItem> &children)
{
    // One checked row is enough to reserve the column for the whole menu; rows inside nested
    // submenus don't count.
    return std::any_of(children.begin(), children.end(), [](const ThemedMenuItem &child) { return child.isChecked; });
}

ThemedMenuRowLayout ThemedMenuMetrics::rowLayout(const ThemedMenuItem &item, const QSizeF &size,
                                                 bool reservesLeadingMark, Qt::LayoutDirection direction)
{
    const double width = size.width();
    const double height = size.height();
    ThemedMenuRowLayout layout;
    double x = leadingInset;
    if (reservesLeadingMark) {
        if (item.isChecked)
            layout.checkmark = centredSquare(x + (markColumn - markSize) / 2, markSize, height);
        // Unchecked rows move along too, so their titles line up with those of checked rows.
        x += markColumn;
    }
    // Dot and icon take the same column, so titles after either line up; a row with neither starts
    // its title at x.
    if (item.projectColor) {
        layout.projectDot = centredSquare(x + dotOffset, dotSize, height);
        x += iconColumn;
    } else if (showsIcon(item)) {
        layout.icon = centredSquare(x, iconSize, height);
        x += iconColumn;
    }
    double titleEnd = width;
    if (item.kind == ThemedMenuItem::Kind::submenu) {
        layout.chevron = centredSquare(width - chevronSize - chevronTrailingInset, chevronSize, height);
        // The title stops where the chevron begins. The clamp below gives it zero width, not a
        // negative one, when the row is too narrow.
        titleEnd = layout.chevron->left();
    }
    layout.title = QRectF(x, 0, std::max(0.0, titleEnd - x), height);

    // Mirroring must come last, since the title's end was taken from the chevron's left-to-right
    // position. Absent parts stay absent.
    for (auto *rect : {&layout.checkmark, &layout.icon, &layout.projectDot, &layout.chevron}) {
        if (*rect)
            *rect = mirrored(**rect, width, direction);
    }
    layout.title = mirrored(layout.title, width, direction);
    return layout;
}

QRectF ThemedMenuMetrics::headerTitleRect(const QSizeF &size, Qt::LayoutDirection direction)
{
    // A header starts at the leading inset even when its menu reserves the mark column.
    return mirrored(QRectF(leadingInset, 0, std::max(0.0, size.width() - leadingInset), size.height()), size.width(),
                    direction);
}

QRectF ThemedMenuMetrics::highlightRect(const QSizeF &size)
{
    return QRectF(QPointF(0, 0), size).adjusted(highlightInsetX, highlightInsetY, -highlightInsetX, -highlightInsetY);
}
