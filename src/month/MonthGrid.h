#pragma once

#include "MonthDayCell.h"

#include <QHash>
#include <QList>
#include <QString>

// The month view's values for one month: the weekday titles of the header, one cell per grid day
// (whole weeks, Monday first) and the legend bar.
struct MonthGrid {
    // A row is compact below this height: smaller day badge, padding and hour blocks.
    static constexpr double compactRowHeight = 90;

    struct WeekdayTitle {
        QString longTitle;  // "MONDAY"
        QString shortTitle; // "MON"
    };

    QList<WeekdayTitle> weekdayTitles;
    QList<MonthDayCell> cells;
    int rowCount = 0;
    bool showsGoalLegend = false;
    bool showsFutureDaysKey = false;
    // The legend text's tooltip: how the blocks relate to the goal, when there is one.
    QString legendHelpText;

    // `totals` and `timeOff` are seconds per day key; a missing key counts as 0.
    static MonthGrid make(const MonthCellContext &context, const QHash<QString, double> &totals,
                          const QHash<QString, double> &timeOff);

    // The header's titles of the month's grid, Monday first.
    static QList<WeekdayTitle> weekdayTitlesOf(const Month &month);
    // One compactness for every cell of a grid of `rowCount` rows in `height`.
    static bool isCompact(double height, int rowCount);
};
