/*
 * Assembles the month view's data from the context and the per-day sums. The month's grid days
 * drive everything: each one gives a day key, the key looks up both hashes, and the results feed
 * one cell. The legend flags then come from the goal settings and from today's place in the month.
 */
#include "MonthGrid.h"

#include "platform/LocalizedText.h"
#include "time/DateFormatter.h"
#include "time/DayKey.h"

namespace {

constexpr qsizetype daysPerWeek = 7;

} // namespace

MonthGrid MonthGrid::make(const MonthCellContext &context, const QHash<QString, double> &totals,
                          const QHash<QString, double> &timeOff)
{
    MonthGrid grid;
    const QList<QDateTime> days = context.month.gridDays();
    grid.rowCount = int(days.size() / daysPerWeek);
    grid.cells.reserve(grid.rowCount * daysPerWeek);
    // Going by whole rows keeps the index within the list and leaves out days of an incomplete
    // last week.
    for (qsizetype i = 0; i < grid.rowCount * daysPerWeek; ++i) {
        const QString key = dayKey(days.at(i));
        grid.cells.append(MonthDayCell::make(days.at(i), context, totals.value(key, 0), timeOff.value(key, 0)));
    }
    grid.weekdayTitles = weekdayTitlesOf(context.month);

    const bool hasGoal = context.goal.mode != GoalMode::none;
    // Fewer than one work day gives 0 instead of a division by zero; 40 hours over 5 days give 8.
    const double dailyGoalHours =
        context.goal.workDaysPerWeek < 1 ? 0 : context.goal.weeklyGoalHours / context.goal.workDaysPerWeek;
    grid.showsGoalLegend = hasGoal && dailyGoalHours > 0;
    const QDateTime today = context.startOfToday();
    const QList<QDateTime> monthDays = context.month.days();
    // On the last day of the month nothing lies after today, so the key is already gone.
    grid.showsFutureDaysKey = !monthDays.isEmpty() && monthDays.last() > today;
    grid.legendHelpText = localizedText(hasGoal ? QStringLiteral("month.hour_blocks.goal_help")
                                                : QStringLiteral("month.hour_blocks.legend"));
    return grid;
}

QList<MonthGrid::WeekdayTitle> MonthGrid::weekdayTitlesOf(const Month &month)
{
    QList<WeekdayTitle> titles;
    const QList<QDateTime> days = month.gridDays();
    for (qsizetype i = 0; i < std::min(daysPerWeek, days.size()); ++i) {
        titles.append({weekdayLongFormatter().format(days.at(i)).toUpper(),
                       weekdayShortFormatter().format(days.at(i)).toUpper()});
    }
    return titles;
}

bool MonthGrid::isCompact(double height, int rowCount)
{
    // With 6 rows, a height of 540 gives exactly 90 and is not compact; 539 is.
    return rowCount > 0 && height / rowCount < compactRowHeight;
}
