/*
 * Turns the gathered inputs into the summary card's caption, value, icon colour and tooltip. The
 * caption and the value are chosen by separate functions that test the same things in the same
 * order: first whether there is a goal, then which week is selected, then the effective mode. A
 * change to one of these choices therefore needs its counterpart in the other, or the card labels
 * a figure wrongly. Nothing is stored here; cycling computes the next mode and leaves saving it to
 * the caller.
 */
#include "SummaryCard.h"

#include "platform/LocalizedText.h"
#include "time/DateFormatter.h"
#include "time/TimeTexts.h"

#include <algorithm>

namespace {

// A past week counts as met when it fell short by at most this much.
constexpr double pastWeekToleranceSeconds = 600;

// A negative amount shows as zero. Amounts past a goal don't come through here but through
// summaryRemainingText, which needs the sign.
QString hours(double seconds)
{
    return formatHours(std::max(0.0, seconds) / 3600);
}

QString modeCaptionKey(SummaryMode mode)
{
    switch (mode) {
    case SummaryMode::workedGoal:
        return QStringLiteral("summary.weekly_progress");
    case SummaryMode::weekLeft:
        return QStringLiteral("summary.weekly_left");
    case SummaryMode::todayTotal:
        return QStringLiteral("summary.total_today");
    case SummaryMode::todayLeft:
        break;
    }
    return QStringLiteral("summary.progress_today");
}

QString captionKey(const SummaryInputs &in)
{
    if (!in.hasGoal) {
        // Without a goal, a future week also takes the "that week" caption, since just the current
        // week is told apart.
        if (in.weekView)
            return in.week == WeekPosition::current ? QStringLiteral("summary.total_this_week")
                                                    : QStringLiteral("summary.total_that_week");
        return QStringLiteral("summary.total_today");
    }
    if (in.week == WeekPosition::past)
        return QStringLiteral("summary.that_week");
    if (in.week == WeekPosition::future)
        return QStringLiteral("summary.that_week_goal");
    // Past and future weeks have returned by now, so the stored mode matters for the current week
    // alone.
    return modeCaptionKey(effectiveSummaryMode(in));
}

QString leftUntil(double remaining, const QString &until)
{
    return localizedText(QStringLiteral("summary.left_until"), {formatHours(remaining / 3600), until});
}

// Picks the figure that belongs to captionKey's caption. Weeks other than the current one show
// tracked time against the goal whatever the mode, because what is left today says nothing about
// them.
QString valueText(const SummaryInputs &in)
{
    if (!in.hasGoal)
        return hours(in.weekView ? in.weekTracked : in.todayTotal);
    const SummaryMode mode = effectiveSummaryMode(in);
    if (in.week != WeekPosition::current || mode == SummaryMode::workedGoal)
        return hours(in.weekTracked) + QStringLiteral(" / ") + hours(in.weekGoal);
    if (mode == SummaryMode::todayTotal)
        return hours(in.todayTotal);
    if (mode == SummaryMode::weekLeft) {
        const double remaining = in.weekGoal - in.weekTracked;
        // A finishing time is given only when less than one daily goal is left. With 7200 s left
        // of the week, a daily goal of 28800 s and a timer running at 15:00, the text names 17:00;
        // with 30000 s left it shows the plain amount.
        if (remaining > 0 && remaining < in.dailyGoal)
            if (auto until = summaryUntilText(remaining, in.runningNow))
                return leftUntil(remaining, *until);
        return summaryRemainingText(remaining, localizedText(QStringLiteral("summary.left")));
    }
    // Reached for todayLeft alone. Without a running timer there is no finishing time, and the
    // plain remainder is shown.
    const double remaining = in.todayTarget - in.todayTotal;
    if (remaining > 0)
        if (auto until = summaryUntilText(remaining, in.runningNow))
            return leftUntil(remaining, *until);
    return summaryRemainingText(remaining, localizedText(QStringLiteral("summary.left_today")));
}

SummaryIconColor iconColor(const SummaryInputs &in)
{
    switch (in.week) {
    case WeekPosition::current:
        return SummaryIconColor::goalStatus;
    case WeekPosition::past:
        // For a goal of 144000 s, 143400 s tracked is still green and 143399 s is red.
        return in.weekTracked >= in.weekGoal - pastWeekToleranceSeconds ? SummaryIconColor::green
                                                                        : SummaryIconColor::red;
    case WeekPosition::future:
        break;
    }
    return SummaryIconColor::secondary;
}

} // namespace

SummaryMode effectiveSummaryMode(const SummaryInputs &inputs)
{
    if (!inputs.hasGoal)
        return SummaryMode::todayTotal;
    // A day without a goal has nothing left to reach: its total is what there is to tell.
    if (inputs.storedMode == SummaryMode::todayLeft && !inputs.todayHasGoal)
        return SummaryMode::todayTotal;
    return inputs.storedMode;
}

SummaryCardValues summaryCardValues(const SummaryInputs &inputs)
{
    SummaryCardValues values;
    values.caption = localizedText(captionKey(inputs));
    values.value = valueText(inputs);
    values.showsGoalIcon = inputs.hasGoal;
    values.iconColor = iconColor(inputs);
    // Cycling is limited to the current week, as the other weeks' caption and value ignore the
    // mode and a click would change nothing visible.
    values.canCycle = inputs.hasGoal && inputs.week == WeekPosition::current;
    values.tooltip = localizedText(values.canCycle  ? QStringLiteral("summary.cycle.help")
                                   : inputs.hasGoal ? QStringLiteral("summary.week_goal.help")
                                                    : QStringLiteral("summary.week.help"));
    return values;
}

std::optional<QString> summaryUntilText(double remaining, const std::optional<QDateTime> &runningNow)
{
    if (!runningNow)
        return std::nullopt;
    // Assumes the timer keeps running without a break: the remaining seconds are added to now as
    // milliseconds, so 5400 s from 14:00 gives 15:30.
    return shortTimeFormatter().format(runningNow->addMSecs(qint64(remaining * 1000)));
}

QString summaryRemainingText(double remaining, const QString &label)
{
    if (remaining > 0)
        return formatHours(remaining / 3600) + QLatin1Char(' ') + label;
    if (remaining == 0)
        return localizedText(QStringLiteral("summary.goal_reached"));
    // The sign is turned so that the text gets a positive amount: -1800 becomes half an hour over.
    return localizedText(QStringLiteral("summary.over"), {formatHours(-remaining / 3600)});
}

SummaryMode nextSummaryMode(SummaryMode mode)
{
    const auto &cases = RawValues<SummaryMode>::cases;
    const auto at = std::find_if(cases.begin(), cases.end(), [mode](const auto &c) { return c.first == mode; });
    // A mode missing from the table counts as index 0, so the result is then the second case. The
    // modulo below leads from the last case back to the first.
    const auto index = at == cases.end() ? 0 : std::distance(cases.begin(), at);
    return cases[std::size_t(index + 1) % cases.size()].first;
}
