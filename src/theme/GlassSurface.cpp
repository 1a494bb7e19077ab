/*
 * Settles a fill and outline pair by early returns: a given tint wins with no outline, then come
 * the plain cases with a hairline, and the translucent material is left for a glass-enabled,
 * non-native theme without a tint.
 */
#include "GlassSurface.h"

#include "SemanticColors.h"

namespace {

// The regular material over the window: a veil that lightens either scheme's background.
QColor material(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor::fromRgbF(1, 1, 1, 0.1f) : QColor::fromRgbF(1, 1, 1, 0.6f);
}

} // namespace

GlassSurface GlassSurface::resolve(const Theme &theme, ColorScheme scheme, const std::optional<QColor> &tint,
                                   const std::optional<QColor> &fallbackTint)
{
    const SemanticColors &colors = SemanticColors::of(scheme);
    // A fallback tint wins over the tint whether glass is on or off.
    const std::optional<QColor> given = fallbackTint ? fallbackTint : tint;
    if (!theme.glassEffectsEnabled) {
        if (given)
            return {*given, QColor(Qt::transparent)};
        return {colors.controlBackground, colors.separator};
    }
    if (given)
        return {*given, QColor(Qt::transparent)};
    if (theme.native)
        return {colors.controlBackground, colors.separator};
    return {material(scheme), QColor(Qt::transparent)};
}
