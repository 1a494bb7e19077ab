/*
 * Picks the colour for a day's goal status. The three judged statuses return from inside the
 * switch, while neutral and inProgress break out of it to the theme accent, the path that a status
 * without its own case would take too.
 */
#include "MonthDayGoalStatusColor.h"

#include "text/ColorHelpers.h"

namespace {

QColor rgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

} // namespace

QColor color(MonthDayGoalStatus status, const Theme &theme, ColorScheme scheme)
{
    const bool dark = scheme == ColorScheme::dark;
    switch (status) {
    case MonthDayGoalStatus::neutral:
    case MonthDayGoalStatus::inProgress:
        break;
    case MonthDayGoalStatus::below:
        return dark ? rgb(0.98, 0.67, 0.26) : rgb(0.68, 0.34, 0.04);
    case MonthDayGoalStatus::met:
        return dark ? rgb(0.38, 0.77, 0.48) : rgb(0.16, 0.48, 0.29);
    case MonthDayGoalStatus::above:
        return dark ? rgb(0.72, 0.58, 0.93) : rgb(0.48, 0.31, 0.70);
    }
    return withOpacity(theme.readableAccent(scheme), 0.75);
}
