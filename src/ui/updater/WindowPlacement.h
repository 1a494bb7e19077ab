#pragma once

#include "updater/KelAlertUrgency.h"

#include <QRect>
#include <QSize>

class QWidget;

namespace WindowPlacement {

// How far above the centre the updater's windows sit.
inline constexpr int raisedBy = 70;

// The top-left corner that centres `size` in `available` (a screen's available area, its own
// origin included), raised by `raise` pixels.
QPoint centredRaised(const QRect &available, const QSize &size, int raise = raisedBy);
// Moves `window` there on its own screen (else the primary one).
void placeCentredRaised(QWidget &window, int raise = raisedBy);
// Raises and activates, or asks the desktop for attention (critical until the window is
// activated, or informational for a second).
void applyUrgency(QWidget &window, KelAlertUrgency urgency);

} // namespace WindowPlacement
