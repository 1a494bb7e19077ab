#pragma once

#include <QRect>

class QWidget;

// The frame of the window `widget` is in, on the screen. QWidget::frameGeometry keeps frame
// margins it once read, until the window moves or resizes: a window the window manager framed
// without moving it can keep margins read while the frame was being built (on X11 one still 1×1
// pixels, which gives a 1×1 frame). A frameless window is its own frame; another one's frame is
// asked of the window system.
QRect windowFrame(const QWidget &widget);
