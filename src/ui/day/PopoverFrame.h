#pragma once

class QWidget;

// Paints a popover's background with a hairline edge in the separator colour, so it stands apart
// from the window under it where no compositor draws a shadow.
void paintPopoverFrame(QWidget &popover);
