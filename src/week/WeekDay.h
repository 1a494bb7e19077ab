#pragma once

#include "WeekTimelineItem.h"
#include "day/TimeOffSummary.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// An entry of a visible day that has a duration but no start: a chip below the grid.
struct WeekUntimedChip {
    QUuid entryID;
    QDateTime day;
    // "d MMM · title".
    QString text;
};

// One visible day of the selected week, as its column, header and total show it.
struct WeekDay {
    QDateTime date;
    QString dayKey;
    QList<WeekTimelineItem> items;
    qint64 trackCount = 1;
    QList<WeekUntimedChip> untimed;
    bool isSelected = false;
    bool isToday = false;
    bool hasDayOff = false;
    // The weekday upper-cased; "TODAY", "YESTERDAY", "TOMORROW" or empty; "d MMM".
    QString weekdayTitle;
    QString relativeTitle;
    QString dateTitle;
    double totalSeconds = 0;
    QString totalText;
    // "EEEE, MMM d · total".
    QString totalAccessibleLabel;
    // The day-off row's card; none without a day off.
    std::optional<TimeOffSummary> timeOff;
};
