#pragma once

#include "text/RawValueEnum.h"

// Where a profile's data lives, as the first step of the flow chooses it.
enum class OnboardingSource { local, harvest, tevraServer };

template <>
struct RawValues<OnboardingSource> {
    static constexpr std::array cases{
        std::pair{OnboardingSource::local, "local"},
        std::pair{OnboardingSource::harvest, "harvest"},
        std::pair{OnboardingSource::tevraServer, "tevraServer"},
    };
};
