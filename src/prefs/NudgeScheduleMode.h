#pragma once

#include "text/RawValueEnum.h"

// Whether nudges follow the goal's working days or the custom weekly schedule.
enum class NudgeScheduleMode { goalWorkdays, custom };

template <>
struct RawValues<NudgeScheduleMode> {
    static constexpr std::array cases{
        std::pair{NudgeScheduleMode::goalWorkdays, "goalWorkdays"},
        std::pair{NudgeScheduleMode::custom, "custom"},
    };
};
