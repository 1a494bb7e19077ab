#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The one placement rule for popups and popovers: where one of `size` goes beside its anchor (both
// in global coordinates), `gap` apart, inside `area` (the available geometry of the anchor's
// screen). Centred below the anchor; above it when only there it fits; when it fits on neither
// side, on the side with more room, pushed up or down into the area. Sideways it is shifted to stay
// inside the area. One larger than the area keeps its top left corner inside. An empty area places
// it below without bounds.
QPoint popoverPosition(const QRect &anchor, const QSize &size, const QRect &area, int gap);
