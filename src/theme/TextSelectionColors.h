#pragma once

#include "Theme.h"

#include <QColor>

// The fill of selected text and rows in standard controls, and the ink of what is selected. A
// field selects its text as Tab enters it, so the selection is what shows the field has the
// keyboard: the accent where it stands out by 3:1 (a focus ring's measure) from every surface a
// field lies on, else the accent shaded toward black or white just as far as needed. The ink
// stands out from the same text unselected by 3:1, as only it shows the selection inside a glyph
// wider than the fill around it: the theme's on-accent colour where it does, else black or white;
// the fill is shaded further where needed for the ink to read on it (4.5:1).
struct TextSelectionColors {
    QColor fill;
    QColor text;

    static TextSelectionColors of(const Theme &theme);
};
