#pragma once

#include "calendar/MonthDayGoalStatus.h"
#include "calendar/MonthHourScale.h"
#include "theme/Theme.h"

#include <QRectF>

class QPainter;

// A day's logged time as a grid of one-hour blocks (3 rows of 4), each filled in proportion to its
// hour in the colour of the day's goal status, on a track that is fainter for hours beyond the
// daily goal. Time past the last block is the day cell's overflow text, not drawn here.
class MonthHourBlocks
{
public:
    MonthHourBlocks(double seconds, const MonthHourScale &scale, bool compact, MonthDayGoalStatus status);

    // The height the grid takes; it takes any width.
    double height() const;
    void paint(QPainter &painter, const QRectF &rect, const Theme &theme, ColorScheme scheme) const;

private:
    double blockHeight() const;
    double rowSpacing() const;

    double m_seconds;
    MonthHourScale m_scale;
    bool m_compact;
    MonthDayGoalStatus m_status;
};
