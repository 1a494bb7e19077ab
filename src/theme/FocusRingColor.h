#pragma once

#include <QColor>

// The colour a focus ring is stroked in, chosen for the surface it lies on, so that the ring as
// the eye sees it (blended over that surface) stands out from the surface by 3:1 whatever the
// accent, the appearance and the control. The wanted colour at the ring's usual 0.7 opacity when
// that reaches it; else at full strength; else shaded toward black or white, the side it already
// leans to where that can reach it, just as far as needed: a ring keeps its hue where it can.
struct FocusRingColor {
    static constexpr double opacity = 0.7;
    static constexpr double minimumContrast = 3.0;

    // `surface` is opaque. A fully transparent wanted colour draws no ring and stays transparent.
    // `coverage` is how much of its pixels the ring covers where the eye follows it: whole along a
    // straight edge on the pixel grid, less around a small round ring, whose every pixel is
    // shared with what lies under it; the colour is chosen to stand out at that coverage.
    static QColor on(const QColor &wanted, const QColor &surface, double coverage = 1);
    // The same at full strength from the start, for an outline drawn solid (a field's active
    // border): the wanted colour, else shaded as far as needed.
    static QColor solidOn(const QColor &wanted, const QColor &surface, double coverage = 1);
    // The contrast of a ring in `ring` (translucent or not) blended over the opaque surface, where
    // it covers `coverage` of a pixel.
    static double contrast(const QColor &ring, const QColor &surface, double coverage = 1);
};
