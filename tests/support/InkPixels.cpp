/*
 * Finds marks too faint to read on areas filled with the accent, working on exact pixel colours.
 * `deepPixels` locates places well inside large areas of one colour, and `surfacesOf` grows those
 * seeds into labelled surfaces. `unreadable` then gathers the leftover pixels into marks and
 * measures each against the one surface it touches. `accentSurfaceBounds` needs the deep pixels
 * alone, so it and `hasAccentSurface` skip the labelling and the marks.
 */
#include "InkPixels.h"

#include "text/ColorHelpers.h"

#include <QSet>
#include <algorithm>
#include <vector>

namespace {

// The accent as drawn may stray a step or two from its value once converted to pixels.
constexpr int accentTolerance = 3;
// Labels are indexes into the list of colours and start at 0, so -1 cannot clash with one.
constexpr int noSurface = -1;

bool isAccent(QRgb pixel, QRgb accent)
{
    // Each channel is compared on its own: for a value of 100, 97 to 103 match. `unreadable` also
    // uses this to tell whether ink differs from its surface.
    return std::abs(qRed(pixel) - qRed(accent)) <= accentTolerance
           && std::abs(qGreen(pixel) - qGreen(accent)) <= accentTolerance
           && std::abs(qBlue(pixel) - qBlue(accent)) <= accentTolerance;
}

double luminance(QRgb pixel)
{
    return relativeLuminance(*colorRGBComponents(QColor::fromRgb(pixel)));
}

// The picture's pixels, opaque, row by row.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<QRgb> values;

    explicit Pixels(const QImage &image)
    {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        width = rgb.width();
        height = rgb.height();
        values.reserve(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            // The top byte of an RGB32 pixel carries no colour. Setting it lets whole values be
            // compared with == later on.
            for (int x = 0; x < width; ++x)
                values.push_back(line[x] | 0xff000000u);
        }
    }
    QRgb at(int x, int y) const { return values[size_t(y) * size_t(width) + size_t(x)]; }
    size_t index(int x, int y) const { return size_t(y) * size_t(width) + size_t(x); }
};

// The pixels in the middle of a square of one colour `side` pixels across.
std::vector<bool> deepPixels(const Pixels &pixels, int side)
{
    // Works in two passes, rows and then columns. A run loses `reach` pixels at both ends, so it
    // must be longer than twice that to leave any: with a side of 5, a run of 5 leaves its middle
    // pixel and a run of 7 leaves three.
    const int reach = side / 2;
    std::vector<bool> across(pixels.values.size(), false);
    for (int y = 0; y < pixels.height; ++y) {
        int start = 0;
        // Goes one step past the last column, so that a run ending at the picture's edge is closed
        // too.
        for (int x = 1; x <= pixels.width; ++x) {
            if (x < pixels.width && pixels.at(x, y) == pixels.at(start, y))
                continue;
            for (int inner = start + reach; inner < x - reach; ++inner)
                across[pixels.index(inner, y)] = true;
            start = x;
        }
    }
    std::vector<bool> deep(pixels.values.size(), false);
    for (int x = 0; x < pixels.width; ++x) {
        int y = 0;
        while (y < pixels.height) {
            if (!across[pixels.index(x, y)]) {
                ++y;
                continue;
            }
            const int start = y;
            const QRgb colour = pixels.at(x, y);
            // Runs down a column over pixels that passed the row test and share a colour. What
            // survives the second trim is therefore the centre of a full square, not just of a
            // cross.
            while (y < pixels.height && across[pixels.index(x, y)] && pixels.at(x, y) == colour)
                ++y;
            for (int inner = start + reach; inner < y - reach; ++inner)
                deep[pixels.index(x, inner)] = true;
        }
    }
    return deep;
}

// Each surface: the pixels of one colour joined to a deep pixel of it, side by side.
struct Surfaces {
    // One entry per pixel, row by row: an index into `colours`, or `noSurface`.
    std::vector<int> labels;
    QList<QRgb> colours;
};

Surfaces surfacesOf(const Pixels &pixels, int side)
{
    const std::vector<bool> deep = deepPixels(pixels, side);
    Surfaces surfaces{std::vector<int>(pixels.values.size(), noSurface), {}};
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            // A surface usually has many deep pixels; the first one reached labels the whole area
            // and the others are skipped here. Separate areas of the same colour get labels of
            // their own.
            if (!deep[pixels.index(x, y)] || surfaces.labels[pixels.index(x, y)] != noSurface)
                continue;
            // Taken before the append, so that the label is the index of the colour added next.
            const int label = int(surfaces.colours.size());
            const QRgb colour = pixels.at(x, y);
            surfaces.colours.append(colour);
            surfaces.labels[pixels.index(x, y)] = label;
            stack.push_back({x, y});
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                // Sides only, no diagonals: a surface must not leak through the corner between two
                // diagonal pixels of a thin stroke into the space the stroke encloses.
                const std::pair<int, int> neighbours[] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
                for (const auto &[nx, ny] : neighbours) {
                    if (nx < 0 || ny < 0 || nx >= pixels.width || ny >= pixels.height)
                        continue;
                    const size_t at = pixels.index(nx, ny);
                    if (surfaces.labels[at] == noSurface && pixels.values[at] == colour) {
                        surfaces.labels[at] = label;
                        stack.push_back({nx, ny});
                    }
                }
            }
        }
    }
    return surfaces;
}

} // namespace

QString InkPixels::Finding::describe() const
{
    // The contrast is rounded for display: 4.496 prints as 4.50 and is still under 4.5.
    return QStringLiteral("%1 on %2: contrast %3, under %4")
        .arg(ink.name(), surface.name())
        .arg(contrast, 0, 'f', 2)
        .arg(minimum, 0, 'f', 1);
}

bool InkPixels::hasAccentSurface(const QImage &image, const QColor &accent, int minimumSide)
{
    return !accentSurfaceBounds(image, accent, minimumSide).isEmpty();
}

QRect InkPixels::accentSurfaceBounds(const QImage &image, const QColor &accent, int minimumSide)
{
    const Pixels pixels(image);
    const std::vector<bool> deep = deepPixels(pixels, minimumSide);
    // Converted to RGB first, as the accent may be held in another colour model.
    const QRgb accentPixel = accent.toRgb().rgb();
    int left = pixels.width;
    int top = pixels.height;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            if (deep[pixels.index(x, y)] && isAccent(pixels.at(x, y), accentPixel)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // The deep pixels lie half a surface inside its edges.
    const int reach = minimumSide / 2;
    // Widening by `reach` undoes the trim of `deepPixels`. With a side of 5, a surface over
    // columns 10 to 19 has deep pixels in 12 to 17, and widening by 2 gives 10 to 19 again.
    // `right` still at -1 means that no accent pixel was found.
    return right < 0 ? QRect() : QRect(QPoint(left - reach, top - reach), QPoint(right + reach, bottom + reach));
}

QList<InkPixels::Finding> InkPixels::unreadable(const QImage &image, const QRect &within, const QColor &accent,
                                                int minimumSide, const Minimum &minimum)
{
    const Pixels pixels(image);
    const Surfaces surfaces = surfacesOf(pixels, minimumSide);
    const QRgb accentPixel = accent.toRgb().rgb();
    std::vector<bool> visited(pixels.values.size(), false);
    std::vector<std::pair<int, int>> stack;
    QList<Finding> findings;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            const size_t start = pixels.index(x, y);
            // Small enclosed patches of the surface's colour, such as the inside of a letter, have
            // no label either. They join the mark around them and cannot raise its contrast.
            if (visited[start] || surfaces.labels[start] != noSurface)
                continue;
            // One mark: the pixels off every surface that touch one another, and what they touch.
            QList<std::pair<int, int>> mark;
            QSet<int> touched;
            bool cutOff = false;
            visited[start] = true;
            stack.push_back({x, y});
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                mark.append({px, py});
                // Marks spread diagonally too, unlike surfaces, so that a thin slanted stroke
                // stays one mark.
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = px + dx;
                        const int ny = py + dy;
                        if (nx < 0 || ny < 0 || nx >= pixels.width || ny >= pixels.height) {
                            // The fill goes on after reaching the border, so that the rest of a
                            // cut off mark is visited and not taken for a mark of its own later.
                            cutOff = true;
                            continue;
                        }
                        const size_t at = pixels.index(nx, ny);
                        if (surfaces.labels[at] != noSurface) {
                            touched.insert(surfaces.labels[at]);
                        } else if (!visited[at]) {
                            visited[at] = true;
                            stack.push_back({nx, ny});
                        }
                    }
                }
            }
            // `touched` holds labels, not colours, so a mark between two separate areas of the
            // same colour is left out as well.
            if (cutOff || touched.size() != 1)
                continue;
            const QRgb surface = surfaces.colours.at(*touched.cbegin());
            if (!isAccent(surface, accentPixel))
                continue;
            QRect where;
            // Starts from the surface against itself, a ratio of 1, so ink is replaced only by a
            // pixel that contrasts more.
            double strongest = 1;
            QRgb ink = surface;
            const double ground = luminance(surface);
            for (const auto &[px, py] : mark) {
                where |= QRect(px, py, 1, 1);
                const double ratio = contrastRatio(luminance(pixels.at(px, py)), ground);
                if (ratio > strongest) {
                    strongest = ratio;
                    ink = pixels.at(px, py);
                }
            }
            // Every pixel of it within a step or two of the surface: the surface itself as drawn (a
            // seam where a filled shape's edges overlap), nothing anyone can see as a mark.
            if (!within.contains(where) || isAccent(ink, surface))
                continue;
            // Asked only for marks that got this far, with the whole mark's bounds. Reaching the
            // minimum exactly is enough: at 4.5 wanted, 4.5 passes and 4.49 is a finding.
            const double wanted = minimum(where);
            if (strongest < wanted)
                findings.append({where, QColor::fromRgb(ink), QColor::fromRgb(surface), strongest, wanted});
        }
    }
    return findings;
}
