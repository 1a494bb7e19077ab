/*
 * Packs a colour's four channels into one comparable integer; opaque red gives 0xFF0000FF.
 */
#include "RingBaseKey.h"

#include <algorithm>
#include <cmath>

namespace {

// Clamps to 0…1 before scaling; 0.5 gives 127.5, rounded to 128.
std::uint32_t byteOf(float component)
{
    if (component >= 1.0f)
        return 255;
    return std::uint32_t(std::lround(std::max(component, 0.0f) * 255.0f));
}

} // namespace

std::uint32_t packRGBA(const QColor &color)
{
    const QColor rgb = color.isValid() ? color.toRgb() : QColor(Qt::black);
    return byteOf(rgb.redF()) << 24 | byteOf(rgb.greenF()) << 16 | byteOf(rgb.blueF()) << 8 | byteOf(rgb.alphaF());
}
