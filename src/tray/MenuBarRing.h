#pragma once

#include <QColor>
#include <QImage>

// The tray icon's progress ring: a grey track, an arc in `color` from twelve o'clock clockwise for
// today's progress (clamped to 0…1) and, while a timer runs, a dot of `dotDiameter` in the middle.
// The 15 × 15 ring sits centred in a square icon of 22 × 22 logical pixels.
struct MenuBarRing {
    static constexpr double iconSize = 22;
    static constexpr double ringSize = 15;
    static constexpr double lineWidth = 2.5;
    static constexpr double restingDotDiameter = 5.0;

    bool running = false;
    double progress = 0;
    QColor color;
    double dotDiameter = restingDotDiameter;

    // The icon at `scale` device pixels per logical pixel, transparent around the ring.
    QImage render(double scale) const;
};
