/*
 * Draws a number of seconds as rows of small bars, each a faint track with a coloured fill. The
 * caller makes an object for one density, asks height() whether it fits and then calls paint(),
 * which gets the split into blocks from MonthHourBlock::of(). The density changes only bar height
 * and row gap, not the number of blocks.
 */
#include "MonthHourBlocks.h"

#include "month/MonthDayGoalStatusColor.h"
#include "month/MonthHourBlock.h"
#include "text/ColorHelpers.h"
#include "theme/SemanticColors.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double columnSpacing = 3;
constexpr double cornerRadius = 2;
constexpr double trackOpacity = 0.07;
constexpr double beyondGoalTrackOpacity = 0.035;

} // namespace

MonthHourBlocks::MonthHourBlocks(double seconds, const MonthHourScale &scale, bool compact, MonthDayGoalStatus status)
    : m_seconds(seconds), m_scale(scale), m_compact(compact), m_status(status)
{
}

double MonthHourBlocks::blockHeight() const
{
    return m_compact ? 5 : 7;
}

double MonthHourBlocks::rowSpacing() const
{
    return m_compact ? 2 : 3;
}

double MonthHourBlocks::height() const
{
    // Gaps lie only between rows, and the max keeps a scale without rows at 0. Three rows take 3 *
    // 7 + 2 * 3 = 27, or 19 when compact.
    return m_scale.rowCount * blockHeight() + std::max(m_scale.rowCount - 1, 0) * rowSpacing();
}

void MonthHourBlocks::paint(QPainter &painter, const QRectF &rect, const Theme &theme, ColorScheme scheme) const
{
    const int columns = m_scale.columnCount;
    // Guards the divisions by columns below.
    if (columns < 1)
        return;
    const QList<MonthHourBlock> blocks = MonthHourBlock::of(m_scale, m_seconds);
    // Four columns in a width of 100 are (100 - 9) / 4 = 22.75 wide. The clamp covers a width
    // smaller than the gaps alone.
    const double blockWidth = std::max((rect.width() - (columns - 1) * columnSpacing) / columns, 0.0);
    const QColor primary = SemanticColors::of(scheme).primary;
    const QColor fill = color(m_status, theme, scheme);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const int row = int(i) / columns;
        const int column = int(i) % columns;
        const QRectF block(rect.left() + column * (blockWidth + columnSpacing),
                           rect.top() + row * (blockHeight() + rowSpacing()), blockWidth, blockHeight());
        QPainterPath shape;
        shape.addRoundedRect(block, cornerRadius, cornerRadius);
        painter.fillPath(shape, withOpacity(primary, blocks[i].beyondGoal ? beyondGoalTrackOpacity : trackOpacity));
        if (blocks[i].fill > 0) {
            painter.save();
            // Clipping a plain rectangle to the track gives the fill the track's rounded corners
            // but a straight edge where it ends midway. The inner save and restore drop the clip
            // before the next block.
            painter.setClipPath(shape, Qt::IntersectClip);
            painter.fillRect(QRectF(block.topLeft(), QSizeF(block.width() * blocks[i].fill, block.height())), fill);
            painter.restore();
        }
    }
    painter.restore();
}
