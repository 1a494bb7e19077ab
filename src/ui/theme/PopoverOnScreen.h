#pragma once

class QRect;
class QWidget;

// Moves a popup or popover to where the one placement rule puts it beside its anchor (below, else
// above, shifted sideways), inside the available geometry of the screen the anchor is on. Call it
// once the popover has its size; call it again when its size changes while it is shown.
void placePopover(QWidget &popover, const QWidget &anchor);
// The anchor as a rectangle in global coordinates.
void placePopover(QWidget &popover, const QRect &anchor);
