#pragma once

#include "text/RawValueEnum.h"

// How a day cell of the month view stands against its goal; the month view decides which.
enum class MonthDayGoalStatus { neutral, inProgress, below, met, above };

template <>
struct RawValues<MonthDayGoalStatus> {
    static constexpr std::array cases{
        std::pair{MonthDayGoalStatus::neutral, "neutral"}, std::pair{MonthDayGoalStatus::inProgress, "inProgress"},
        std::pair{MonthDayGoalStatus::below, "below"},     std::pair{MonthDayGoalStatus::met, "met"},
        std::pair{MonthDayGoalStatus::above, "above"},
    };
};

// The status's title: the text of "month.goal." followed by the raw value.
QString title(MonthDayGoalStatus status);
