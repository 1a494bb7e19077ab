#pragma once

class QSplitter;
class QWidget;

// The split between a window's sidebar and its detail: a hairline handle the pointer drags, and
// neither side collapses. Its handles are separators for assistive technologies: Qt's own grip
// role has none on the Linux bridge, so screen readers said nothing of what the handle is.
QSplitter *makeSidebarSplitter(QWidget *parent);
