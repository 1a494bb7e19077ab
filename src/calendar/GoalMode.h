#pragma once

#include "text/RawValueEnum.h"

// Whether and how a time goal is counted.
enum class GoalMode { none, daily, weekly };

template <>
struct RawValues<GoalMode> {
    static constexpr std::array cases{
        std::pair{GoalMode::none, "none"},
        std::pair{GoalMode::daily, "daily"},
        std::pair{GoalMode::weekly, "weekly"},
    };
};
