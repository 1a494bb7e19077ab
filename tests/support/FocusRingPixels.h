#pragma once

#include "prefs/ThemeAccent.h"
#include "text/ColorHelpers.h"
#include "theme/FocusRingColor.h"
#include "theme/Theme.h"
#include "ui/theme/FocusRing.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QWidget>
#include <algorithm>
#include <cmath>

// Telling a focus ring's colour from pictures of a control without and with its ring.
namespace FocusRingPixels {

struct NamedTheme {
    QByteArray name;
    Theme theme;
};

// Every named accent in every appearance where the readable accent is not the accent itself: only
// there does a ring's colour tell the two apart.
inline QList<NamedTheme> themesWhereTheAccentFallsBack()
{
    QList<NamedTheme> themes;
    for (const auto &[appearance, appearanceName] : RawValues<AppAppearance>::cases) {
        for (const auto &[accent, accentName] : RawValues<ThemeAccent>::cases) {
            Theme theme = Theme::defaultTheme();
            theme.appearance = appearance;
            theme.accent = color(accent);
            if (theme.readableAccent(theme.scheme()) != theme.accent)
                themes.append({QByteArray(appearanceName) + ' ' + accentName, theme});
        }
    }
    return themes;
}

// What a ring wanted in `ring` leaves on a pixel of `under` that it covers whole, its colour chosen
// for `coverage` (FocusRing::roundCoverage for a round one).
inline QColor ringOver(const QColor &under, const QColor &ring, double coverage = 1)
{
    return QColor(composited(FocusRingColor::on(ring, under, coverage), under).toRgb().rgb());
}

// The largest difference of one channel.
inline int distance(const QColor &a, const QColor &b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The widget drawn three times as large, so that a 1 px ring covers some pixels whole.
inline QImage grab(QWidget &widget)
{
    constexpr int scale = 3;
    QImage image(widget.size() * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    widget.render(&image);
    return image;
}

// The pixel the ring changed most, as it is under the ring and with it: one the ring covers whole.
inline std::pair<QColor, QColor> mostChanged(const QImage &plain, const QImage &ringed)
{
    QPoint most;
    int largest = -1;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const int change = distance(plain.pixelColor(x, y), ringed.pixelColor(x, y));
            if (change > largest) {
                largest = change;
                most = {x, y};
            }
        }
    }
    return {plain.pixelColor(most), ringed.pixelColor(most)};
}

// Why a ring does not stand out from what it is drawn on; empty when it does. The ring is where
// the pictures without and with it differ. Its body is what the eye follows: the pixels it changes
// at least half as much as its strongest one (along a straight edge those it covers whole; on a
// round ring at 1× the well covered ones, not the faint antialiased fringe). Most of the body,
// its median pixel, must reach 3:1 against what lies under it.
inline QString ringProblem(const QImage &plain, const QImage &ringed)
{
    struct Change {
        QRgb under;
        QRgb ring;
        int size;
    };
    QList<Change> changes;
    int largest = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QRgb under = plain.pixel(x, y);
            const QRgb ring = ringed.pixel(x, y);
            if (under == ring)
                continue;
            const int size = distance(QColor::fromRgb(under), QColor::fromRgb(ring));
            changes.append({under, ring, size});
            largest = std::max(largest, size);
        }
    }
    if (changes.isEmpty())
        return QStringLiteral("no ring drawn");
    const auto luminance = [](QRgb pixel) { return relativeLuminance(*colorRGBComponents(QColor::fromRgb(pixel))); };
    QList<std::pair<double, Change>> body;
    for (const Change &change : changes) {
        if (2 * change.size >= largest)
            body.append({contrastRatio(luminance(change.ring), luminance(change.under)), change});
    }
    std::sort(body.begin(), body.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    const auto &[ratio, median] = body.at(body.size() / 2);
    if (ratio >= FocusRingColor::minimumContrast)
        return {};
    return QStringLiteral("ring %1 on %2: contrast %3 (median of %4 pixels, the strongest %5)")
        .arg(QColor::fromRgb(median.ring).name(), QColor::fromRgb(median.under).name())
        .arg(ratio, 0, 'f', 2)
        .arg(body.size())
        .arg(body.last().first, 0, 'f', 2);
}

} // namespace FocusRingPixels
