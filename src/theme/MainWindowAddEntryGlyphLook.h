#pragma once

#include "GlassSurface.h"
#include "Theme.h"

#include <QColor>

// The face of the main window's add-entry button: a bold plus on a small glass square, with a
// tiny bolt at its upper right when adding an entry opens quick entry. The primary emphasis is a
// plus in the accent's ink on accent glass, the secondary one a primary-coloured plus on untinted
// glass; the bolt is the plus's colour, fainter, though never too faint to read.
struct MainWindowAddEntryGlyphLook {
    enum class Emphasis { primary, secondary };

    static constexpr double side = 28;
    static constexpr double cornerRadius = 7;
    static constexpr double boltSize = 6;
    // From the square's centre: right and up.
    static constexpr double boltOffset = 7;
    static constexpr double boltOpacity = 0.65;

    QColor symbol;
    QColor bolt;
    GlassSurface surface;

    static MainWindowAddEntryGlyphLook resolve(const Theme &theme, ColorScheme scheme, Emphasis emphasis);

    bool operator==(const MainWindowAddEntryGlyphLook &) const = default;
};
