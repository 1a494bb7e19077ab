/*
 * Breaks a list of child sizes into rows twice, once to total the space and once to emit
 * rectangles. Both loops carry the same wrapping test and must change together, or the reported
 * height stops matching the placed rows.
 */
#include "FlowRows.h"

#include <algorithm>
#include <limits>

namespace FlowRows {

QSize sizeThatFits(const QList<QSize> &sizes, int spacing, std::optional<int> width)
{
    const qint64 limit = width ? qint64(*width) : std::numeric_limits<qint64>::max();
    qint64 x = 0;
    qint64 y = 0;
    int rowHeight = 0;
    for (const QSize &size : sizes) {
        // With limit 90, spacing 10 and widths 40, 40, 30, the second child ends at 50 + 40 = 90
        // and stays; the third would end at 130 and wraps.
        if (x > 0 && x + size.width() > limit) {
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        x += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    // Drops the gap added after the last child; an empty list gives minus `spacing`, raised to 0.
    const qint64 contentWidth = width ? qint64(*width) : std::max<qint64>(x - spacing, 0);
    return {int(contentWidth), int(y + rowHeight)};
}

QList<QRect> place(const QList<QSize> &sizes, int spacing, const QRect &bounds)
{
    const qint64 maxX = qint64(bounds.x()) + bounds.width();
    qint64 x = bounds.x();
    qint64 y = bounds.y();
    int rowHeight = 0;
    QList<QRect> frames;
    frames.reserve(sizes.size());
    for (const QSize &size : sizes) {
        if (x > bounds.x() && x + size.width() > maxX) {
            x = bounds.x();
            y += spacing + rowHeight;
            rowHeight = 0;
        }
        frames << QRect(int(x), int(y), size.width(), size.height());
        x += spacing + size.width();
        rowHeight = std::max(rowHeight, size.height());
    }
    return frames;
}

} // namespace FlowRows
