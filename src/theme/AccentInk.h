#pragma once

#include "Theme.h"

#include <QColor>

// The one ink of text and symbols on a header band filled with the accent (the week's, the
// strip, the month's): the theme's on-accent colour where it reads there as text does (4.5:1),
// else black or white, whichever reads better; one of the two always does. Asked for less than
// full `opacity` (a secondary label), it comes as much stronger as it needs to read.
QColor inkOnAccent(const Theme &theme, double opacity = 1);
// The same choice on a surface made of the accent (the accent laid over something else, or veiled).
QColor inkOnAccentSurface(const Theme &theme, const QColor &surface, double opacity = 1);
// A veil over the accent that marks a place under text in the full ink (a day's circle): the ink at
// `opacity` where that text still reads on it; else whichever shows more of the ink's veil as
// strong as still reads and a veil of the ink's opposite at `opacity` (black under a light ink,
// white under a dark one), which only adds to the contrast.
QColor veilOnAccent(const Theme &theme, double opacity);
