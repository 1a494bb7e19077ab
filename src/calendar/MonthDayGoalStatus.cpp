#include "MonthDayGoalStatus.h"

#include "platform/LocalizedText.h"

// Keys: "month.goal.neutral", "month.goal.inProgress", "month.goal.below", "month.goal.met",
// "month.goal.above".
QString title(MonthDayGoalStatus status)
{
    return localizedText(QStringLiteral("month.goal.") + rawValue(status));
}
