/*
 * Defines the idle thresholds and pairs each with its length in minutes.
 */
#pragma once

#include "text/RawValueEnum.h"

// The shortest idleness during a running entry that the user is asked about; raw value = minutes.
enum class IdleThreshold {
    // The enumerators themselves count from 0, so a cast to int doesn't give minutes; use
    // rawValue().
    fiveMinutes,
    tenMinutes,
    fifteenMinutes,
    twentyMinutes,
    twentyFiveMinutes,
    thirtyMinutes,
    oneHour,
    twoHours,
    threeHours,
    fiveHours
};

template <>
struct RawValues<IdleThreshold> {
    // title() divides values from 60 up by 60 and drops the remainder, so keep those multiples of
    // 60.
    static constexpr std::array cases{
        std::pair{IdleThreshold::fiveMinutes, 5},        std::pair{IdleThreshold::tenMinutes, 10},
        std::pair{IdleThreshold::fifteenMinutes, 15},    std::pair{IdleThreshold::twentyMinutes, 20},
        std::pair{IdleThreshold::twentyFiveMinutes, 25}, std::pair{IdleThreshold::thirtyMinutes, 30},
        std::pair{IdleThreshold::oneHour, 60},           std::pair{IdleThreshold::twoHours, 120},
        std::pair{IdleThreshold::threeHours, 180},       std::pair{IdleThreshold::fiveHours, 300},
    };
};

QString title(IdleThreshold threshold);
