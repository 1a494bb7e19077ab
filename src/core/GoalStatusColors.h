#pragma once

#include <QColor>

// The standard green, orange and red of the goal indicator.
namespace GoalStatusColors {

inline QColor green()
{
    return QColor(52, 199, 89);
}

inline QColor orange()
{
    return QColor(255, 149, 0);
}

inline QColor red()
{
    return QColor(255, 59, 48);
}

} // namespace GoalStatusColors
