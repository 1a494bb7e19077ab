#pragma once

#include "Theme.h"

#include <QColor>

// The fill of selected text and rows in standard controls, and the ink of what is selected. A
// field selects its text as Tab enters it, so the selection is what shows the field has the
// keyboard: the accent where it stands out by 3:1 (a focus ring's measure) from every surface a
// field lies on, else the accent shaded toward black or white just as far as needed; the ink is
// the theme's on-accent colour where it reads there (4.5:1), else black or white.
struct TextSelectionColors {
    QColor fill;
    QColor text;

    static TextSelectionColors of(const Theme &theme);
};
