#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <functional>

// Telling, from a picture, whether what is drawn on a surface filled with the accent (a header
// band, a strip, a selection, a prominent button) reads there. Surfaces are the large areas of
// one colour; what is drawn on one (a glyph, a symbol, a dot) is a patch of other pixels that
// touches that surface and no other. Its ink is its pixel farthest from the surface, one its
// stroke covers whole: draw the picture large enough for strokes to have such pixels (three times
// as large serves).
namespace InkPixels {

// Text reads at 4.5:1, symbols and other marks that carry meaning at 3:1.
constexpr double textContrast = 4.5;
constexpr double symbolContrast = 3.0;

struct Finding {
    // In the picture's pixels.
    QRect where;
    QColor ink;
    QColor surface;
    double contrast = 0;
    double minimum = 0;

    QString describe() const;
};

// The contrast each mark must reach, asked by its place in the picture (text, or a symbol).
using Minimum = std::function<double(const QRect &where)>;

// Whether `image` holds a surface of the accent at all, at least `minimumSide` pixels across.
// Cheap: worth asking before drawing a larger picture for `unreadable`.
bool hasAccentSurface(const QImage &image, const QColor &accent, int minimumSide);
// The smallest rectangle holding every such surface of the accent; empty when there is none.
QRect accentSurfaceBounds(const QImage &image, const QColor &accent, int minimumSide);

// The marks inside `within` drawn on a surface of the accent in `image` that do not reach their
// minimum against it. Surfaces are at least `minimumSide` pixels across; a mark touching two
// surfaces (an edge between them) or the picture's border (cut off) is not judged.
QList<Finding> unreadable(const QImage &image, const QRect &within, const QColor &accent, int minimumSide,
                          const Minimum &minimum);

} // namespace InkPixels
