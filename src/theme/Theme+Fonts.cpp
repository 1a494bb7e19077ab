/*
 * Turns a text style or an explicit pixel size into a FontSpec. A native theme leaves the family
 * unset and a custom theme names the family of its font choice. A size is a base times the family
 * factor and, where the method applies it, the text scale. Without a bundled family, a style's
 * scale within the tolerance of 1 is dropped rather than multiplied in.
 */
#include "Theme.h"

#include <cmath>

namespace {

// A scale this close to 1 counts as unscaled, so the desktop's own sizes stay untouched.
constexpr double scaleTolerance = 0.001;
// Must equal baseSize(TextStyle::body), or text in the root's font and text that asks for the body
// style would differ in size.
constexpr double bodyBaseSize = 13;

bool isUnscaled(double scale)
{
    return std::abs(scale - 1.0) <= scaleTolerance;
}

bool isBundled(ThemeFont font)
{
    return font == ThemeFont::recursive || font == ThemeFont::atkinson;
}

} // namespace

FontFamily fontFamily(ThemeFont font)
{
    switch (font) {
    case ThemeFont::recursive:
        return FontFamily::recursive;
    case ThemeFont::atkinson:
        return FontFamily::atkinson;
    case ThemeFont::monospaced:
        return FontFamily::systemFixed;
    case ThemeFont::system:
    case ThemeFont::rounded:
        return FontFamily::system;
    }
    return FontFamily::system;
}

double familyFactor(ThemeFont font)
{
    switch (font) {
    case ThemeFont::recursive:
        return 0.92;
    case ThemeFont::atkinson:
        return 1.08;
    case ThemeFont::system:
    case ThemeFont::rounded:
    case ThemeFont::monospaced:
        return 1.0;
    }
    return 1.0;
}

FontSpec Theme::font(TextStyle style, std::optional<FontWeight> weight, bool tabularDigits) const
{
    FontSpec spec;
    spec.weight = weight ? weight : std::optional(styleWeight(style));
    spec.tabularDigits = tabularDigits;
    const double base = baseSize(style);
    if (native) {
        const double factor = fontScale * familyFactor(fontChoice);
        spec.pixelSize = isUnscaled(factor) ? base : base * factor;
        return spec;
    }
    spec.family = fontFamily(fontChoice);
    // A bundled family always takes its factor: body in Recursive at scale 1.2 is 13 × 0.92 × 1.2
    // = 14.352 px.
    if (isBundled(fontChoice))
        spec.pixelSize = base * familyFactor(fontChoice) * fontScale;
    else
        spec.pixelSize = isUnscaled(fontScale) ? base : base * fontScale;
    return spec;
}

FontSpec Theme::fontOfSize(double pixelSize, FontWeight weight, bool tabularDigits) const
{
    FontSpec spec;
    spec.weight = weight;
    spec.tabularDigits = tabularDigits;
    spec.pixelSize = pixelSize;
    // A 20 px text stays 20 px in a native theme and becomes 21.6 px in Atkinson.
    if (!native) {
        spec.family = fontFamily(fontChoice);
        spec.pixelSize = pixelSize * familyFactor(fontChoice);
    }
    return spec;
}

std::optional<FontSpec> Theme::bodyFont() const
{
    if (native)
        return std::nullopt;
    if (!isBundled(fontChoice) && isUnscaled(fontScale))
        return std::nullopt;
    FontSpec spec;
    spec.family = fontFamily(fontChoice);
    spec.pixelSize = bodyBaseSize * familyFactor(fontChoice) * fontScale;
    return spec;
}

FontSpec Theme::controlFont(bool tabularDigits, bool applyScale, bool applyFamilyFactor, double pixelSize,
                            FontWeight weight) const
{
    FontSpec spec;
    spec.tabularDigits = tabularDigits;
    spec.weight = weight;
    spec.pixelSize = pixelSize;
    // Native returns before scale, family and weight mapping, so size and weight stay as passed.
    if (native)
        return spec;
    double scale = applyScale ? fontScale : 1.0;
    if (applyFamilyFactor)
        scale *= familyFactor(fontChoice);
    if (applyScale || applyFamilyFactor)
        spec.pixelSize = pixelSize * scale;
    spec.family = fontFamily(fontChoice);
    // The comparison needs FontWeight's enumerators to rise with the weight; anything lighter than
    // semibold becomes regular.
    if (isBundled(fontChoice))
        spec.weight = weight >= FontWeight::semibold ? FontWeight::bold : FontWeight::regular;
    return spec;
}
