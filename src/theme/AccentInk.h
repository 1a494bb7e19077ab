#pragma once

#include "Theme.h"

#include <QColor>

// The one ink of text and symbols on a header band filled with the accent (the week's, the
// strip, the month's): the theme's on-accent colour where it reads there as text does (4.5:1),
// else black or white, whichever reads better; one of the two always does. Asked for less than
// full `opacity` (a secondary label), it comes as much stronger as it needs to read.
QColor inkOnAccent(const Theme &theme, double opacity = 1);
