/*
 * Pairs each choice of the menu summary with a raw text equal to its case name, so that a choice
 * can be expressed as text.
 */
#pragma once

#include "text/RawValueEnum.h"

// What the summary of the menu shows.
enum class SummaryMode { workedGoal, weekLeft, todayTotal, todayLeft };

template <>
struct RawValues<SummaryMode> {
    static constexpr std::array cases{
        std::pair{SummaryMode::workedGoal, "workedGoal"},
        std::pair{SummaryMode::weekLeft, "weekLeft"},
        std::pair{SummaryMode::todayTotal, "todayTotal"},
        std::pair{SummaryMode::todayLeft, "todayLeft"},
    };
};
