#pragma once

#include "theme/Theme.h"

#include <QColor>

// Text, symbols and focus rings on the header bands of the week and month screens: the ink that
// reads on the accent on an accent header; otherwise the primary text colour, white on a custom
// dark header.
QColor headerForeground(const Theme &theme, ColorScheme scheme);
