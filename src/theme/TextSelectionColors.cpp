#include "TextSelectionColors.h"

#include "FocusRingColor.h"
#include "SemanticColors.h"
#include "text/ColorHelpers.h"

#include <QList>

namespace {

// What selected text must reach against the fill, a little above 4.5:1 so that rounding the blend
// to whole pixel values never takes it below.
constexpr double aimedInkContrast = 4.5 + 0.1;
// Where a glyph is wider than the fill around it (a password dot, a title-sized name), only its ink
// shows the selection: it stands out from the same text unselected by a focus ring's measure.
constexpr double aimedInkChange = FocusRingColor::minimumContrast + 0.1;
// Halvings of the shading interval: finer than one step of a pixel value.
constexpr int shadingSteps = 12;

double contrast(const QColor &a, const QColor &b)
{
    return contrastRatio(relativeLuminance(colorRGBComponents(a).value_or(RGBComponents{})),
                         relativeLuminance(colorRGBComponents(b).value_or(RGBComponents{})));
}

// The opaque surfaces under a field's text: the field's own well, or the face it is laid on when
// it has none (a stepper's value, a time in a settings group), over the window or a group.
QList<QColor> fieldSurfaces(const Theme &theme)
{
    const ColorScheme scheme = theme.scheme();
    const QColor window = theme.windowBackground();
    const QColor group = composited(theme.cardBackground(scheme), window);
    const QColor field = theme.fieldBackground(scheme);
    return {window, group, composited(field, window), composited(field, group)};
}

// `fill` shaded away from `ink` just as far as the ink needs to read on it; the contrast only
// grows on that way, so the least shade that reads is where it crosses.
QColor readableUnder(const QColor &ink, const QColor &fill)
{
    if (contrast(ink, fill) >= aimedInkContrast)
        return fill;
    const QColor extreme = contrastingTextColor(ink);
    const auto shaded = [&](double share) { return composited(withOpacity(extreme, share), fill); };
    double low = 0;
    double high = 1;
    for (int step = 0; step < shadingSteps; ++step) {
        const double middle = (low + high) / 2;
        (contrast(ink, shaded(middle)) >= aimedInkContrast ? high : low) = middle;
    }
    return shaded(high);
}

} // namespace

TextSelectionColors TextSelectionColors::of(const Theme &theme)
{
    // The surfaces of a theme all lie on one side of an accent that needs shading: each step
    // only goes further the same way.
    QColor fill = theme.accent;
    for (const QColor &surface : fieldSurfaces(theme))
        fill = FocusRingColor::solidOn(fill, surface);
    const QColor plainText = composited(SemanticColors::of(theme.scheme()).label, theme.windowBackground());
    const QColor onAccent = theme.onAccent.toRgb();
    const QColor ink = colorRGBComponents(onAccent) && contrast(onAccent, plainText) >= aimedInkChange
                           ? onAccent
                           : contrastingTextColor(plainText);
    // Away from the text, the ink lies on the surfaces' side of it: shading the fill away from the
    // ink only takes it further from the surfaces too.
    fill = readableUnder(ink, fill);
    // Only a wanted ink of middle lightness can be beyond reach; the fill's own then reads.
    return {fill, contrast(ink, fill) >= 4.5 ? ink : contrastingTextColor(fill)};
}
