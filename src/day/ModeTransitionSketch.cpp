/*
 * Computes one frame of the blend between day, week and month from the two shares alone; the day
 * gets whatever they leave, so no state is kept between frames.
 */
#include "ModeTransitionSketch.h"

#include <algorithm>

namespace {
constexpr double dayBand = 42;
constexpr double dayBandWithStrip = 116;
constexpr double weekBand = 106;
constexpr double monthBand = 90;
// A fading layer shrinks by this share.
constexpr double fadeShrink = 0.08;
} // namespace

ModeTransitionSketch modeTransitionSketch(double weekness, double monthness, bool dayStripUsesHeaderColor,
                                          double topInset)
{
    const double base = dayStripUsesHeaderColor ? dayBandWithStrip : dayBand;
    ModeTransitionSketch sketch;
    // Each share pulls the height from the day's band toward its own: without the strip, at
    // weekness 0.5, monthness 0 and topInset 0, it is 42 + 64 * 0.5 = 74. An inset taller than the
    // band gives 0.
    sketch.headerBandHeight =
        std::max(0.0, base + (weekBand - base) * weekness + (monthBand - base) * monthness - topInset);
    sketch.dayOpacity = std::max(0.0, 1 - weekness - monthness);
    sketch.dayScaleX = 1 - fadeShrink * (weekness + monthness);
    sketch.weekOpacity = weekness;
    // Runs from 0.92 at share 0 to 1 at share 1, so a layer grows as it fades in.
    sketch.weekScaleX = 1 - fadeShrink + fadeShrink * weekness;
    sketch.monthOpacity = monthness;
    sketch.monthScale = 1 - fadeShrink + fadeShrink * monthness;
    return sketch;
}
