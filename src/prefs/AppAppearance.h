#pragma once

#include "text/RawValueEnum.h"

// The theme's appearance. `dark` keeps the raw value "systemDark" of earlier versions.
enum class AppAppearance { light, dark, themedDark };

template <>
struct RawValues<AppAppearance> {
    static constexpr std::array cases{
        std::pair{AppAppearance::light, "light"},
        std::pair{AppAppearance::dark, "systemDark"},
        std::pair{AppAppearance::themedDark, "themedDark"},
    };
};
