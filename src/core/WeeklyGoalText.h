#pragma once

#include "Outcome.h"

#include <QString>

class Preferences;

// The weekly goal as a user types it, wherever the goal's hours are edited.
namespace WeeklyGoalText {

// The goal is kept within 1 to 80 hours, as its steps keep it (Preferences::adjustWeeklyGoalHours).
inline constexpr int minimumMinutes = 60;
inline constexpr int maximumMinutes = 4800;

// Typed hours: "32", "32:30", "32.5" or "32,5", an "h" after them allowed, kept to the minute.
// Anything else, or a goal outside 1 to 80 hours, is refused ("settings.goal.hours_invalid") and
// changes nothing.
Outcome apply(Preferences &prefs, const QString &text);

} // namespace WeeklyGoalText
