/*
 * Compares a picture of a control without focus to one with it, pixel by pixel, and reports where
 * the difference is too faint. `lostStretches` fills a map with the contrast of what changed,
 * marks the weak pixels from that finished map, then joins weak neighbours into stretches by flood
 * fill. `ringProblem` words the first of these stretches, and looks for a plain absence of change
 * only when there is none.
 */
#include "FocusRingPixels.h"

#include <vector>

namespace {

double luminance(QRgb pixel)
{
    // `fromRgb` ignores the alpha and gives a valid colour, so the result is dereferenced without
    // a check.
    return relativeLuminance(*colorRGBComponents(QColor::fromRgb(pixel)));
}

} // namespace

QString FocusRingPixels::LostStretch::describe() const
{
    return QStringLiteral("ring %1 on %2: contrast %3 at best along %4 px from %5,%6")
        .arg(ring.name(), under.name())
        .arg(contrast, 0, 'f', 2)
        .arg(std::max(where.width(), where.height()))
        .arg(where.x())
        .arg(where.y());
}

QList<FocusRingPixels::LostStretch> FocusRingPixels::lostStretches(const QImage &unfocused, const QImage &focused)
{
    const QImage before = unfocused.convertToFormat(QImage::Format_RGB32);
    const QImage after = focused.convertToFormat(QImage::Format_RGB32);
    // Pictures of different sizes are compared over the top left area they share, which keeps
    // every index below inside both.
    const int width = std::min(before.width(), after.width());
    const int height = std::min(before.height(), after.height());
    // Picture pixels per device-independent pixel. At a ratio of 3, the search below reaches 3 px
    // each way, a 7 by 7 square, and a stretch must be 18 px long to count.
    const int scale = std::max(1, int(std::lround(focused.devicePixelRatio())));
    const auto index = [width](int x, int y) { return size_t(y) * size_t(width) + size_t(x); };

    // The contrast of each changed pixel against what it covers; 0 where nothing visible changed.
    std::vector<double> change(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb under = before.pixel(x, y);
            const QRgb ring = after.pixel(x, y);
            if (distance(QColor::fromRgb(under), QColor::fromRgb(ring)) > unseenChange)
                change[index(x, y)] = contrastRatio(luminance(ring), luminance(under));
        }
    }
    // A changed pixel is weak when no changed pixel within reach of it stands out.
    std::vector<bool> weak(change.size(), false);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A contrast ratio is at least 1, so 0 can stand for an unchanged pixel.
            if (change[index(x, y)] == 0)
                continue;
            double best = 0;
            for (int ny = std::max(0, y - scale); ny <= std::min(height - 1, y + scale); ++ny) {
                for (int nx = std::max(0, x - scale); nx <= std::min(width - 1, x + scale); ++nx)
                    best = std::max(best, change[index(nx, ny)]);
            }
            weak[index(x, y)] = best < FocusRingColor::minimumContrast;
        }
    }
    // Weak pixels that touch one another make a stretch.
    QList<LostStretch> lost;
    std::vector<bool> visited(change.size(), false);
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!weak[index(x, y)] || visited[index(x, y)])
                continue;
            LostStretch stretch;
            QPoint strongest(x, y);
            // Marked when pushed, not when popped, so that no pixel enters the stack twice.
            visited[index(x, y)] = true;
            stack.push_back({x, y});
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                stretch.where |= QRect(px, py, 1, 1);
                if (change[index(px, py)] > change[index(strongest.x(), strongest.y())])
                    strongest = {px, py};
                // Diagonal neighbours count as touching, which keeps a weak curve in one stretch.
                for (int ny = std::max(0, py - 1); ny <= std::min(height - 1, py + 1); ++ny) {
                    for (int nx = std::max(0, px - 1); nx <= std::min(width - 1, px + 1); ++nx) {
                        if (weak[index(nx, ny)] && !visited[index(nx, ny)]) {
                            visited[index(nx, ny)] = true;
                            stack.push_back({nx, ny});
                        }
                    }
                }
            }
            // The longer side of the bounding box is the length: at scale 3, 18 by 3 px is kept
            // and 17 by 3 is dropped.
            if (std::max(stretch.where.width(), stretch.where.height()) < lostStretch * scale)
                continue;
            // Both colours and the contrast come from the same pixel, so the description is
            // consistent.
            stretch.ring = QColor::fromRgb(after.pixel(strongest));
            stretch.under = QColor::fromRgb(before.pixel(strongest));
            stretch.contrast = change[index(strongest.x(), strongest.y())];
            lost.append(stretch);
        }
    }
    return lost;
}

QString FocusRingPixels::ringProblem(const QImage &unfocused, const QImage &focused)
{
    const QList<LostStretch> lost = lostStretches(unfocused, focused);
    if (!lost.isEmpty())
        return lost.first().describe();
    // With no long weak stretch left, a single visibly changed pixel is enough to pass.
    for (int y = 0; y < std::min(unfocused.height(), focused.height()); ++y) {
        for (int x = 0; x < std::min(unfocused.width(), focused.width()); ++x) {
            if (distance(unfocused.pixelColor(x, y), focused.pixelColor(x, y)) > unseenChange)
                return {};
        }
    }
    return QStringLiteral("no visible change when focused");
}
