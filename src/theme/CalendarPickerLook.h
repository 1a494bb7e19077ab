#pragma once

#include "CalendarDayMarks.h"
#include "Theme.h"

#include <QColor>
#include <QList>
#include <QRect>

// The date picker's geometry and colours in a theme. Every length follows the day cell, which
// grows with the font scale and the family's size factor.
class CalendarPickerLook
{
public:
    static constexpr double baseCellSize = 40;
    // Between columns and rows of the day grid.
    static constexpr double gap = 4;
    static constexpr double padding = 16;
    static constexpr double weekdayRowHeight = 24;
    static constexpr double cellCornerRadius = 8;
    static constexpr double headerCornerRadius = 6;
    static constexpr double stepButtonSide = 32;
    static constexpr double todayDotSide = 4;
    static constexpr double todayDotLift = 4;
    static constexpr double cursorBorderWidth = 2;
    static constexpr double gridLineWidth = 0.5;
    static constexpr double gridLineOpacity = 0.55;
    static constexpr double monthCellMinimumHeight = 48;
    static constexpr double monthGap = 8;

    struct DayCell {
        // Invalid: no fill.
        QColor fill;
        QColor number;
        bool semiboldNumber = false;
        // Invalid: no dot.
        QColor todayDot;
        // Invalid: no border.
        QColor cursorBorder;
        QColor focusRing;
    };

    struct MonthCell {
        QColor fill;
        QColor name;
        bool semiboldName = false;
        QColor focusRing;
    };

    explicit CalendarPickerLook(const Theme &theme);

    // The side of a day cell.
    double cellSize() const { return m_cellSize; }
    // Of a column or a row of the day grid.
    double pitch() const { return m_cellSize + gap; }
    // Seven cells, six gaps and the padding on both sides.
    double width() const { return 7 * m_cellSize + 6 * gap + 2 * padding; }
    double gridWidth() const { return 7 * m_cellSize + 6 * gap; }
    double gridHeight(int rows) const;
    // A day cell's square in whole pixels, from the grid's top left corner; columns count from
    // the right in a right-to-left layout.
    QRect cellRect(int column, int row, bool mirrored) const;
    // The hairlines through the middle of the gaps, from the grid's top left corner.
    QList<double> verticalLines() const;
    QList<double> horizontalLines(int rows) const;
    double chooserMinimumHeight() const { return 5 * m_cellSize + 24; }

    QColor background() const;
    // The hairlines and the divider above the footer, each at its own opacity.
    QColor gridLine() const;
    QColor divider() const;
    DayCell dayCell(const CalendarDayMarks &marks) const;
    MonthCell monthCell(bool selected) const;

private:
    Theme m_theme;
    double m_cellSize;
};
