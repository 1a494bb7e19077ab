#include "FocusRingColor.h"

#include "text/ColorHelpers.h"

namespace {

// A little above the minimum, so that rounding the blend to whole pixel values never takes a ring
// below it.
constexpr double aimedContrast = FocusRingColor::minimumContrast + 0.1;
// Halvings of the shading interval: finer than one step of a pixel value.
constexpr int shadingSteps = 12;

double luminance(const QColor &color)
{
    return relativeLuminance(colorRGBComponents(color).value_or(RGBComponents{}));
}

QColor mixed(const QColor &from, const QColor &to, double share)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    const auto channel = [share](float x, float y) { return float(x + (y - x) * share); };
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()),
                            channel(a.blueF(), b.blueF()));
}

} // namespace

double FocusRingColor::contrast(const QColor &ring, const QColor &surface, double coverage)
{
    QColor seen = ring.toRgb();
    seen.setAlphaF(float(seen.alphaF() * coverage));
    return contrastRatio(luminance(composited(seen, surface)), luminance(surface));
}

QColor FocusRingColor::on(const QColor &wanted, const QColor &surface, double coverage)
{
    if (!wanted.isValid() || wanted.alpha() == 0)
        return QColor(Qt::transparent);
    const auto contrast = [&](const QColor &ring) { return FocusRingColor::contrast(ring, surface, coverage); };
    const QColor usual = withOpacity(wanted, opacity);
    if (contrast(usual) >= aimedContrast)
        return usual;
    return solidOn(wanted, surface, coverage);
}

QColor FocusRingColor::solidOn(const QColor &wanted, const QColor &surface, double coverage)
{
    if (!wanted.isValid() || wanted.alpha() == 0)
        return QColor(Qt::transparent);
    const auto contrast = [&](const QColor &ring) { return FocusRingColor::contrast(ring, surface, coverage); };
    QColor full = wanted.toRgb();
    full.setAlphaF(1);
    if (contrast(full) >= aimedContrast)
        return full;
    // Black or white always reaches 3:1 on one side of any surface; the ring's own side first.
    const double ground = luminance(surface);
    const QColor darker(Qt::black);
    const QColor lighter(Qt::white);
    QColor extreme = luminance(full) <= ground ? darker : lighter;
    // Where a partly covered ring reaches the aim on neither side, the stronger side serves.
    const QColor other = extreme == darker ? lighter : darker;
    if (contrast(extreme) < aimedContrast && contrast(other) > contrast(extreme))
        extreme = other;
    // The contrast only grows on the way to the extreme once it has passed the surface: the least
    // shade that reaches the aim is where it crosses.
    double low = 0;
    double high = 1;
    for (int step = 0; step < shadingSteps; ++step) {
        const double middle = (low + high) / 2;
        if (contrast(mixed(full, extreme, middle)) >= aimedContrast)
            high = middle;
        else
            low = middle;
    }
    return mixed(full, extreme, high);
}
