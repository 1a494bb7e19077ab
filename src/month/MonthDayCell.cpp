/*
 * Builds everything one day of the month grid shows: goal status, hour scale and finished texts.
 * MonthDayCell::make() fills the cell field by field, and the helpers above it read fields set
 * earlier, so the order of its assignments matters. Times are in seconds throughout and become
 * hours only when formatted.
 */
#include "MonthDayCell.h"

#include "platform/LocalizedText.h"
#include "time/DateFormatter.h"
#include "time/DayKey.h"
#include "time/LocalCalendar.h"
#include "time/TimeTexts.h"

#include <algorithm>
#include <cmath>

namespace {

// Calendar weekday number, used beside LocalCalendar::sunday to tell the weekend.
constexpr int saturday = 7;

// NaN and infinity count as not positive, so a broken figure leads to the neutral status instead
// of a colour.
bool isPositive(double value)
{
    return std::isfinite(value) && value > 0;
}

QString hoursOf(double seconds)
{
    return formatHours(seconds / 3600);
}

// The first rule that applies wins. Time off that covers the goal leaves no goal, so no colour.
MonthDayGoalStatus goalStatus(const MonthDayCell &cell, const MonthCellContext &context)
{
    if (context.goal.mode == GoalMode::none)
        return MonthDayGoalStatus::neutral;
    // Time off lowers the goal: 28800 s with 7200 s off leaves 21600 s. Days of adjacent months
    // get 0 and so end up neutral below.
    const double goal = cell.isInMonth ? cell.dailyGoal - cell.dayOff : 0;
    if (!isPositive(goal) || !isPositive(cell.total))
        return MonthDayGoalStatus::neutral;
    const QDateTime today = context.startOfToday();
    if (cell.date > today)
        return MonthDayGoalStatus::neutral;
    // The tolerance applies on both sides, so a total that misses or passes the goal by no more
    // than that counts as met.
    if (cell.total > goal + MonthDayCell::goalTolerance)
        return MonthDayGoalStatus::above;
    if (cell.total >= goal - MonthDayCell::goalTolerance)
        return MonthDayGoalStatus::met;
    // Today can still reach its goal, so falling short is not yet "below".
    return cell.date == today ? MonthDayGoalStatus::inProgress : MonthDayGoalStatus::below;
}

QString statusText(const MonthDayCell &cell)
{
    if (!cell.isInMonth)
        return localizedText(QStringLiteral("month.adjacent_month"));
    if (cell.total > 0)
        return localizedText(QStringLiteral("month.logged_time"), {hoursOf(cell.total)});
    return localizedText(cell.isFuture ? QStringLiteral("week.future.message") : QStringLiteral("week.empty.message"));
}

QString listSeparator()
{
    return localizedText(QStringLiteral("common.list_separator"));
}

// The time-off part is added only when the cell shows its mark, so text and mark agree.
QString baseTextOf(const MonthDayCell &cell)
{
    QString text = statusText(cell);
    if (cell.showsTimeOffMark()) {
        text += listSeparator()
                + localizedText(QStringLiteral("day_off.amount_description"),
                                {hoursOf(cell.dayOff), hoursOf(cell.remainingGoal)});
    }
    return text;
}

// Needs baseText and status to be set already. The goal wording is wrapped around the description
// only when there is a status to name.
QString accessibilityLabelOf(const MonthDayCell &cell)
{
    QString description = cell.baseText;
    if (cell.status != MonthDayGoalStatus::neutral)
        description = localizedText(QStringLiteral("month.goal.accessibility"), {description, title(cell.status)});
    return localizedText(QStringLiteral("month.day.accessibility"),
                         {fullDateFormatter().format(cell.date), description});
}

QString helpTextOf(const MonthDayCell &cell)
{
    if (cell.status == MonthDayGoalStatus::neutral)
        return cell.baseText;
    // A negative total is shown as zero. The goal named here is what remains after time off.
    QString text = localizedText(QStringLiteral("month.goal.day_help"),
                                 {title(cell.status), hoursOf(std::max(cell.total, 0.0)), hoursOf(cell.remainingGoal)});
    if (cell.dayOff > 0)
        text += listSeparator() + localizedText(QStringLiteral("day_off.amount_short"), {hoursOf(cell.dayOff)});
    return text;
}

std::optional<QString> overflowTextOf(const MonthDayCell &cell)
{
    if (!std::isfinite(cell.total))
        return std::nullopt;
    // Each block of the scale stands for one hour. With 2 rows of 5 blocks, a total of 41400 s
    // exceeds 36000 s by 5400 s, which is shown as 1.5 hours.
    const double overflow = cell.total - double(cell.scale.rowCount * cell.scale.columnCount) * 3600;
    if (!(overflow > 0))
        return std::nullopt;
    return localizedText(QStringLiteral("month.hour_blocks.overflow"), {hoursOf(overflow)});
}

} // namespace

QDateTime MonthCellContext::startOfToday() const
{
    return LocalCalendar::startOfDay(now);
}

MonthDayCell MonthDayCell::make(const QDateTime &date, const MonthCellContext &context, double total, double dayOff)
{
    MonthDayCell cell;
    // Normalised to the start of the day first, because the comparisons with startOfToday() here
    // and in goalStatus() rely on both being day starts.
    cell.date = LocalCalendar::startOfDay(date);
    cell.dayKey = ::dayKey(cell.date);
    cell.dayNumberText = dayNumberFormatter().format(cell.date);
    cell.isInMonth = context.month.contains(cell.date);
    cell.isToday = LocalCalendar::localDate(cell.date) == LocalCalendar::localDate(context.now);
    cell.isFuture = cell.date > context.startOfToday();
    const auto weekday = LocalCalendar::weekday(cell.date);
    cell.isWeekend = weekday == LocalCalendar::sunday || weekday == saturday;
    cell.total = total;
    cell.dayOff = dayOff;
    // A hidden weekday counts no goal, but the time recorded on it still shows.
    const bool hidden = weekday && context.hiddenWeekdays.contains(*weekday);
    const GoalMode mode = hidden ? GoalMode::none : context.goal.mode;
    // goalStatus() checks the context's mode and not the local one, so this zero goal is what
    // keeps a hidden weekday neutral.
    cell.dailyGoal =
        hidden ? 0 : GoalMath::dailyGoalSeconds(context.goal.weeklyGoalHours, context.goal.workDaysPerWeek);
    // Time off longer than the goal leaves zero, not a negative remainder.
    cell.remainingGoal = std::max(cell.dailyGoal - dayOff, 0.0);
    cell.scale = MonthHourScale(mode, context.goal.workDaysPerWeek, context.goal.weeklyGoalHours, dayOff);
    // The status comes after the goal, total and time off it reads, and before the label and help
    // text that name it. baseText likewise has to precede those two.
    cell.status = goalStatus(cell, context);
    cell.baseText = baseTextOf(cell);
    cell.accessibilityLabel = accessibilityLabelOf(cell);
    cell.helpText = helpTextOf(cell);
    cell.hoursText = hoursOf(std::max(total, 0.0));
    cell.overflowText = overflowTextOf(cell);
    return cell;
}
