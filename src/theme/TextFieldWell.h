#pragma once

#include "Theme.h"

#include <QColor>
#include <optional>

// The themed text field: a flat, padded well in the theme's field colours. The native theme keeps
// the desktop's own field, and the well adds no focus indication of its own either way.
struct TextFieldWell {
    static constexpr double cornerRadius = 7;
    static constexpr double borderWidth = 1;
    // From the well's edge to the text.
    static constexpr double horizontalPadding = 8;
    static constexpr double verticalPadding = 6;

    QColor fill;
    // Stroked inside the well's edge.
    QColor border;

    // None for the native theme.
    static std::optional<TextFieldWell> resolve(const Theme &theme, ColorScheme scheme);

    bool operator==(const TextFieldWell &) const = default;
};
