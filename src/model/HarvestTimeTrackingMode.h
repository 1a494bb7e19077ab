#pragma once

#include "text/RawValueEnum.h"

// How a Harvest account records time: durations only, or start and end times.
enum class HarvestTimeTrackingMode { duration, timestamps };

template <>
struct RawValues<HarvestTimeTrackingMode> {
    static constexpr std::array cases{
        std::pair{HarvestTimeTrackingMode::duration, "duration"},
        std::pair{HarvestTimeTrackingMode::timestamps, "timestamps"},
    };
};
