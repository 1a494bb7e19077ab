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
    const QColor &accent = theme.accent;
    if (!colorRGBComponents(accent))
        return withOpacity(theme.onAccent, opacity);
    const QColor ink =
        contrastOn(accent, theme.onAccent) >= aimedContrast ? theme.onAccent : contrastingTextColor(accent);
    if (opacity >= 1 || contrastOn(accent, withOpacity(ink, opacity)) >= aimedContrast)
        return withOpacity(ink, opacity);
    // The contrast only grows with the opacity: the least that reads is where it crosses.
    double low = opacity;
    double high = 1;
    for (int step = 0; step < opacitySteps; ++step) {
        const double middle = (low + high) / 2;
        (contrastOn(accent, withOpacity(ink, middle)) >= aimedContrast ? high : low) = middle;
    }
    return withOpacity(ink, high);
}
