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

// Two drawings of the same place may differ by this much in a channel whatever the ring (a
// translucent layer redrawn a shade apart): no eye tells such pixels apart.
constexpr int unseenChange = 2;
// A stretch of ring at least this long (in the picture's device-independent pixels) that stays
// under 3:1 across its whole width is a part of the ring the eye loses; shorter weak stretches are
// the faint antialiased ends of a round ring's corners, beside pixels that stand out.
constexpr int lostStretch = 6;

// What a control shows when focused that does not stand out from what it shows without the focus.
struct LostStretch {
    // In the picture's pixels.
    QRect where;
    QColor ring;
    QColor under;
    // The best the stretch reaches anywhere across its width: even that is under 3:1.
    double contrast = 0;

    QString describe() const;
};

// The stretches of what changes between `unfocused` and `focused` (two pictures of one place,
// alike but for the focus) that stand out from what they cover by less than 3:1. Each pixel that
// changes counts by the best contrast reached by a changed pixel within one device-independent
// pixel of it: across a ring's width that is the pixel it covers most, so antialiased edge pixels
// beside it never count against it, while a part of the ring over another surface (a header band
// above the body) is judged there on its own.
QList<LostStretch> lostStretches(const QImage &unfocused, const QImage &focused);

// Why the focus does not show on a control pictured without and with it; empty when it shows:
// "no visible change when focused" when no pixel changes visibly, else the first stretch lost.
QString ringProblem(const QImage &unfocused, const QImage &focused);

} // namespace FocusRingPixels
