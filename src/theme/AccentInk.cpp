#include "AccentInk.h"

#include "text/ColorHelpers.h"

namespace {

// Text reads at 4.5:1 against what it is drawn on (symbols need 3:1, which it then has too); a
// little above, so that rounding the blend to whole pixel values never takes it below.
constexpr double aimedContrast = 4.5 + 0.1;
// Halvings of the opacity interval: finer than one step of a pixel value.
constexpr int opacitySteps = 10;

double luminance(const QColor &color)
{
    return relativeLuminance(colorRGBComponents(color).value_or(RGBComponents{}));
}

double contrastOn(const QColor &surface, const QColor &ink)
{
    return contrastRatio(luminance(composited(ink, surface)), luminance(surface));
}

} // namespace

QColor inkOnAccent(const Theme &theme, double opacity)
{
    return inkOnAccentSurface(theme, theme.accent, opacity);
}

QColor inkOnAccentSurface(const Theme &theme, const QColor &surface, double opacity)
{
    if (!colorRGBComponents(surface))
        return withOpacity(theme.onAccent, opacity);
    const QColor ink =
        contrastOn(surface, theme.onAccent) >= aimedContrast ? theme.onAccent : contrastingTextColor(surface);
    if (opacity >= 1 || contrastOn(surface, withOpacity(ink, opacity)) >= aimedContrast)
        return withOpacity(ink, opacity);
    // The contrast only grows with the opacity: the least that reads is where it crosses.
    double low = opacity;
    double high = 1;
    for (int step = 0; step < opacitySteps; ++step) {
        const double middle = (low + high) / 2;
        (contrastOn(surface, withOpacity(ink, middle)) >= aimedContrast ? high : low) = middle;
    }
    return withOpacity(ink, high);
}

QColor veilOnAccent(const Theme &theme, double opacity)
{
    // As drawn: a blue beyond the sRGB gamut comes out at its edge.
    const QColor accent = theme.accent.toRgb();
    const QColor ink = inkOnAccent(theme);
    const auto reads = [&](double veil) {
        return contrastOn(composited(withOpacity(ink, veil), accent), ink) >= aimedContrast;
    };
    if (!colorRGBComponents(accent) || reads(opacity))
        return withOpacity(ink, opacity);
    // The number reads less the stronger the ink's veil: the strongest that still reads is where
    // it crosses.
    double low = 0;
    double high = opacity;
    for (int step = 0; step < opacitySteps; ++step) {
        const double middle = (low + high) / 2;
        (reads(middle) ? low : high) = middle;
    }
    const QColor lighter = withOpacity(ink, low);
    const QColor opposite =
        withOpacity(luminance(ink) > luminance(accent) ? QColor(Qt::black) : QColor(Qt::white), opacity);
    // Whichever of the two stands out more from the accent.
    const auto standsOut = [&](const QColor &veil) { return contrastOn(accent, veil); };
    return standsOut(lighter) >= standsOut(opposite) ? lighter : opposite;
}
