#pragma once

#include <QColor>
#include <cstdint>

// Everything about the ring but the dot's size: two rings with equal keys differ only in the dot.
struct RingBaseKey {
    bool running = false;
    // The progress in thousandths, rounded half away from zero.
    long progressBucket = 0;
    bool colored = false;
    std::uint32_t rgba = 0;
    double scale = 1;

    bool operator==(const RingBaseKey &) const = default;
};

// The colour as sRGB bytes, red in the top byte and alpha in the lowest; an invalid colour is
// opaque black.
std::uint32_t packRGBA(const QColor &color);
