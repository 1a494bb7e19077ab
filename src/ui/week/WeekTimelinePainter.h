#pragma once

#include "theme/Theme.h"
#include "week/TimelineDraft.h"
#include "week/WeekTimelineBlockModel.h"

#include <QRectF>
#include <QString>

class QPainter;

// The drawing of the week timeline's blocks: entries and breaks, placeholders, the drag's draft
// and the hover preview. One place for their shapes, fills and texts.
namespace WeekTimelinePainter {

// The lines a day's column draws at each hour, under its blocks.
QColor hourLineColor(const Theme &theme);
// What a block is filled with (translucent but for a running entry's accent).
QColor blockFill(const WeekTimelineBlockModel &block, const Theme &theme);
// `backdrop` is the opaque colour the block lies on, which its focus ring is chosen against.
void paintBlock(QPainter &painter, const QRectF &rect, const WeekTimelineBlockModel &block, const Theme &theme,
                const QColor &backdrop, bool focused);
// The dashed accent box of a reserved range with its title and, from 38 points, its times.
void paintPlaceholder(QPainter &painter, const QRectF &rect, const QString &timeRange, const Theme &theme,
                      const QColor &backdrop, bool focused);
// The accent block of a drag in progress: its times and, above 40 points, the entry's title.
void paintDraft(QPainter &painter, const QRectF &rect, const QString &timeRange, const QString &title,
                const Theme &theme);
// The dotted box over empty time: "+ 09:00 drag to reserve".
void paintHoverPreview(QPainter &painter, const QRectF &rect, const QString &startText, const Theme &theme);

} // namespace WeekTimelinePainter
