#pragma once

#include "Theme.h"

#include <QColor>
#include <optional>

// The surface of buttons, glyphs and bars. Linux has no glass material: a translucent fill stands
// in where glass would be drawn, and the glass-off rule (a plain fill with a hairline) otherwise.
struct GlassSurface {
    QColor fill;
    // Transparent when no outline shows.
    QColor outline;

    // `tint` colours the surface; `fallbackTint` replaces it wherever a plain fill is drawn.
    static GlassSurface resolve(const Theme &theme, ColorScheme scheme, const std::optional<QColor> &tint,
                                const std::optional<QColor> &fallbackTint = std::nullopt);

    bool operator==(const GlassSurface &) const = default;
};
