/*
 * Paints the column's focus ring in two passes, so that each stretch is matched to the surface
 * beneath it. The first is clipped to the area free of blocks and uses the column's surface; the
 * second draws the parts crossing blocks, each with its block's surface.
 */
#include "WeekDayColumnRing.h"

#include "WeekDayColumn.h"
#include "WeekTimelineBlockView.h"
#include "ui/theme/FocusRing.h"
#include "ui/theme/ThemeRoot.h"

#include <QPainter>
#include <QRegion>
#include <QUuid>

WeekDayColumnRing::WeekDayColumnRing(WeekDayColumn &column) : QWidget(&column), m_column(column)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void WeekDayColumnRing::paintEvent(QPaintEvent *)
{
    if (!FocusRing::isShown(m_column))
        return;
    QPainter painter(this);
    const Theme theme = themeOf(this);
    const QColor wanted = theme.readableAccent(theme.scheme());
    // Inside the column's dividing line and its first and last hour lines.
    const QRectF edge = QRectF(rect()).adjusted(1, 1, -1, -1);
    QRegion bare(rect());
    QList<FocusRing::RingPart> overBlocks;
    for (const WeekTimelineBlockView *block : m_column.blocks()) {
        // A hidden block covers nothing, so the ring there belongs to the column's pass.
        if (block->isHidden())
            continue;
        overBlocks.append({QRectF(block->geometry()), wanted, FocusRing::surfaceOf(*block)});
        bare -= block->geometry();
    }
    painter.save();
    painter.setClipRegion(bare);
    FocusRing::paint(painter, edge, 0, wanted, FocusRing::surfaceOf(m_column));
    painter.restore();
    FocusRing::paintAcross(painter, edge, 0, overBlocks);
}
