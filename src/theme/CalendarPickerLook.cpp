/*
 * Computes the picker's sizes, cell positions and colours from a theme. The constructor copies the
 * theme and fixes the cell size from which the geometry methods derive, so a changed theme needs a
 * new object. The colour methods hand back plain values for painting.
 */
#include "CalendarPickerLook.h"

#include "AccentInk.h"
#include "SemanticColors.h"
#include "text/ColorHelpers.h"

#include <cmath>

CalendarPickerLook::CalendarPickerLook(const Theme &theme)
    : m_theme(theme), m_cellSize(baseCellSize * theme.fontScale * familyFactor(theme.fontChoice))
{
}

double CalendarPickerLook::gridHeight(int rows) const
{
    // Five rows of 40 give 200 + 16 = 216; the check keeps zero rows from giving -4.
    return rows <= 0 ? 0 : rows * m_cellSize + (rows - 1) * gap;
}

QRect CalendarPickerLook::cellRect(int column, int row, bool mirrored) const
{
    const double left = column * pitch();
    // With cells of 40 the grid is 304 wide, so mirrored column 0 starts at 264, where column 6
    // starts otherwise.
    const double x = mirrored ? gridWidth() - left - m_cellSize : left;
    const double y = row * pitch();
    // Rounded edges rather than a rounded size, so that neighbours keep their gaps.
    const int x0 = int(std::lround(x));
    const int y0 = int(std::lround(y));
    // At a cell size of 42.5, columns 0 to 2 span 0 to 43, 47 to 89 and 93 to 136: widths differ
    // by a pixel, the gaps stay 4.
    return QRect(x0, y0, int(std::lround(x + m_cellSize)) - x0, int(std::lround(y + m_cellSize)) - y0);
}

QList<double> CalendarPickerLook::verticalLines() const
{
    QList<double> lines;
    for (int i = 1; i <= 6; ++i)
        lines.append(pitch() * i - gap / 2);
    return lines;
}

QList<double> CalendarPickerLook::horizontalLines(int rows) const
{
    QList<double> lines;
    for (int j = 1; j < rows; ++j)
        lines.append(pitch() * j - gap / 2);
    return lines;
}

QColor CalendarPickerLook::background() const
{
    return m_theme.windowBackground();
}

QColor CalendarPickerLook::divider() const
{
    return m_theme.fieldBorder(m_theme.scheme());
}

QColor CalendarPickerLook::gridLine() const
{
    // The separator of the native look, else the field border's faint white or black.
    return withOpacity(m_theme.fieldBorder(m_theme.scheme()), gridLineOpacity);
}

CalendarPickerLook::DayCell CalendarPickerLook::dayCell(const CalendarDayMarks &marks) const
{
    const ColorScheme scheme = m_theme.scheme();
    const QColor readable = m_theme.readableAccent(scheme);
    DayCell cell;
    cell.semiboldNumber = marks.selected || marks.today;
    if (marks.selected)
        cell.fill = m_theme.accent;
    // On a selected day the accent is the fill, so number and dot switch to the ink for it; the
    // readable accent marks today only on an unfilled cell.
    cell.number = marks.selected ? inkOnAccent(m_theme) : marks.today ? readable : SemanticColors::of(scheme).label;
    if (marks.today)
        cell.todayDot = marks.selected ? inkOnAccent(m_theme) : readable;
    if (marks.cursorBorder)
        cell.cursorBorder = readable;
    // Set whether or not marks.focusRing is on: this is only the colour, so whoever paints has to
    // check the mark itself.
    cell.focusRing = marks.selected ? m_theme.onAccent : readable;
    return cell;
}

CalendarPickerLook::MonthCell CalendarPickerLook::monthCell(bool selected) const
{
    const ColorScheme scheme = m_theme.scheme();
    MonthCell cell;
    cell.fill = selected ? m_theme.accent : m_theme.fieldBackground(scheme);
    cell.name = selected ? inkOnAccent(m_theme) : SemanticColors::of(scheme).label;
    cell.semiboldName = selected;
    cell.focusRing = selected ? m_theme.onAccent : m_theme.readableAccent(scheme);
    return cell;
}
