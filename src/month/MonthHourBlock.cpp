/*
 * Splits a day's seconds into hour blocks; with a goal of 28800 seconds, index 8 is the first
 * beyond it.
 */
#include "MonthHourBlock.h"

QList<MonthHourBlock> MonthHourBlock::of(const MonthHourScale &scale, double seconds)
{
    const int count = scale.rowCount * scale.columnCount;
    QList<MonthHourBlock> blocks;
    blocks.reserve(count);
    for (int i = 0; i < count; ++i)
        blocks.append({scale.blockFill(i, seconds), scale.hasGoal && scale.dailyGoalSeconds <= i * 3600.0});
    return blocks;
}
