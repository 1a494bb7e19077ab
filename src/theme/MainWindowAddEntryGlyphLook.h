#pragma once

#include "GlassSurface.h"
#include "Theme.h"

#include <QColor>

// The face of the main window's add-entry button: a bold plus on a small glass square, with a
// tiny bolt at its upper right when adding an entry opens quick entry. The primary emphasis is an
// on-accent plus on accent glass, the secondary one a primary-coloured plus on untinted glass.
struct MainWindowAddEntryGlyphLook {
    enum class Emphasis { primary, secondary };

    static constexpr double side = 28;
    static constexpr double cornerRadius = 7;
    static constexpr double boltSize = 6;
    // From the square's centre: right and up.
    static constexpr double boltOffset = 7;
    static constexpr double boltOpacity = 0.65;

    QColor symbol;
    GlassSurface surface;

    static MainWindowAddEntryGlyphLook resolve(const Theme &theme, ColorScheme scheme, Emphasis emphasis);

    bool operator==(const MainWindowAddEntryGlyphLook &) const = default;
};
