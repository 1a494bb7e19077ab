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

// What a ring wanted in `ring` leaves on a pixel of `under` that it covers whole.
inline QColor ringOver(const QColor &under, const QColor &ring)
{
    return QColor(composited(FocusRingColor::on(ring, under), under).toRgb().rgb());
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

} // namespace FocusRingPixels
