#pragma once

#include "text/RawValueEnum.h"

// The font family or system design of a custom theme.
enum class ThemeFont { system, recursive, atkinson, rounded, monospaced };

template <>
struct RawValues<ThemeFont> {
    static constexpr std::array cases{
        std::pair{ThemeFont::system, "system"},         std::pair{ThemeFont::recursive, "recursive"},
        std::pair{ThemeFont::atkinson, "atkinson"},     std::pair{ThemeFont::rounded, "rounded"},
        std::pair{ThemeFont::monospaced, "monospaced"},
    };
};
