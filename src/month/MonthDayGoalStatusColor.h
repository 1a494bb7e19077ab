#pragma once

#include "calendar/MonthDayGoalStatus.h"
#include "theme/Theme.h"

#include <QColor>

// The colour of a goal status in the month view: the hour blocks' fill, the hours label and the
// legend's swatches. Unjudged days take the readable accent at 75 %; the judged ones fixed colours,
// lighter in the dark scheme.
QColor color(MonthDayGoalStatus status, const Theme &theme, ColorScheme scheme);
