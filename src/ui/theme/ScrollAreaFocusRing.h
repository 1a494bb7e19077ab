#pragma once

class QAbstractScrollArea;

// A scroll area that takes the focus itself, so that its page scrolls by key, shows the themed ring
// around what it shows while it has the focus: drawn over its content, which would hide a ring
// drawn by the area.
namespace ScrollAreaFocusRing {

void attach(QAbstractScrollArea &area);

} // namespace ScrollAreaFocusRing
