#pragma once

#include "RawValueEnum.h"

// Light, the system's dark look, or the theme's own dark look. `dark` is stored as "systemDark".
enum class AppAppearance { light, dark, themedDark };

template <>
struct RawValues<AppAppearance> {
    static constexpr std::array cases{
        std::pair{AppAppearance::light, "light"},
        std::pair{AppAppearance::dark, "systemDark"},
        std::pair{AppAppearance::themedDark, "themedDark"},
    };
};
