#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window goes that would be `wanted` large (without its frame), centred on `centre`, when
// the window manager's frame adds `frame` around it: as large as wanted where the framed window fits
// `area` (the available geometry of its screen), smaller where it does not, and moved so that the
// whole frame lies inside the area. Returns the geometry without the frame. An empty area changes
// nothing but the centring.
QRect fittedWindowGeometry(const QSize &wanted, const QPoint &centre, const QMargins &frame, const QRect &area);
