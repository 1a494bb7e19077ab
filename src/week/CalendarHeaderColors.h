#pragma once

#include "theme/Theme.h"

#include <QColor>

// Text and focus rings on the header bands of the week and month screens: the on-accent colour on
// an accent header; otherwise the primary text colour, white on a custom dark header.
QColor headerForeground(const Theme &theme, ColorScheme scheme);
