/*
 * Formats a day's time off and the part of its goal still left, or gives nothing for a day without
 * time off.
 */
#include "TimeOffSummary.h"

#include "core/AppModel.h"
#include "core/WeekData.h"
#include "platform/LocalizedText.h"
#include "time/TimeTexts.h"

#include <algorithm>

std::optional<TimeOffSummary> TimeOffSummary::of(AppModel &app, const WeekData &week, const QDateTime &date)
{
    if (!week.hasDayOff(date))
        return std::nullopt;
    // May be negative, so it is held at zero before formatting, as is the time off.
    const double remaining = app.remainingDaySecondsAfterDayOff(date);
    return TimeOffSummary{
        formatHours(std::max(0.0, week.timeOffSeconds(date)) / 3600),
        localizedText(QStringLiteral("day_off.remaining_goal"), {formatHours(std::max(0.0, remaining) / 3600)})};
}
