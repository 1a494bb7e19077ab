/*
 * Pairs each preset with a raw text equal to its case name; the title shown to the user is
 * separate and localized.
 */
#pragma once

#include "text/RawValueEnum.h"

// The named theme presets of the theming settings.
enum class ThemePreset { system, tarnel, ostrin, vantle };

template <>
struct RawValues<ThemePreset> {
    static constexpr std::array cases{
        std::pair{ThemePreset::system, "system"},
        std::pair{ThemePreset::tarnel, "tarnel"},
        std::pair{ThemePreset::ostrin, "ostrin"},
        std::pair{ThemePreset::vantle, "vantle"},
    };
};

QString title(ThemePreset preset);
