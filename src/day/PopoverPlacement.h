#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a popover of `size` goes beside its anchor (both in global coordinates): centred below it,
// `gap` apart; above it when the screen's area has no room below (the bottom bar's popovers);
// moved sideways to stay inside the area. An empty area places it below without bounds.
QPoint popoverPosition(const QRect &anchor, const QSize &size, const QRect &area, int gap);
