#pragma once

#include "FontWeight.h"

#include <optional>

// Which face a font spec names: the desktop's font, its fixed-pitch font, or a bundled family.
enum class FontFamily { system, systemFixed, recursive, atkinson };

// A font as the theme describes it, before it becomes a QFont (ui/theme/ThemeFonts): sizes are
// logical pixels and may be fractional.
struct FontSpec {
    FontFamily family = FontFamily::system;
    double pixelSize = 13;
    // None leaves the face's regular weight.
    std::optional<FontWeight> weight;
    bool italic = false;
    // Digits drawn in cells of one width, so ticking numbers do not shift.
    bool tabularDigits = false;

    bool operator==(const FontSpec &) const = default;
};
