#pragma once

#include "text/RawValueEnum.h"

// The preset chosen in the appearance settings; custom means the user's own choices. Not listable.
enum class AppearancePreset { standard, balanced, minimal, custom };

template <>
struct RawValues<AppearancePreset> {
    static constexpr std::array cases{
        std::pair{AppearancePreset::standard, "standard"},
        std::pair{AppearancePreset::balanced, "balanced"},
        std::pair{AppearancePreset::minimal, "minimal"},
        std::pair{AppearancePreset::custom, "custom"},
    };
};
