/*
 * Ties each cadence to its length in minutes; the raw values here are integers, not texts.
 */
#pragma once

#include "text/RawValueEnum.h"

// Minutes between nudges.
enum class NudgeCadence { fifteenMinutes, thirtyMinutes, hourly };

template <>
struct RawValues<NudgeCadence> {
    static constexpr std::array cases{
        std::pair{NudgeCadence::fifteenMinutes, 15},
        std::pair{NudgeCadence::thirtyMinutes, 30},
        std::pair{NudgeCadence::hourly, 60},
    };
};
