#pragma once

#include "theme/FontSpec.h"

#include <QFont>
#include <QString>
#include <QStringList>

// The bundled font families (Recursive, Atkinson Hyperlegible Next) and the QFont of a spec.
// A family whose files are missing draws in the desktop's font, never fails.
namespace ThemeFonts {

// Registers the family's embedded files once; later calls do nothing. Gives whether the family
// is available. main() registers the theme's family before the first window, the other
// registers on first use.
bool registerFamily(FontFamily family);
// The embedded files of a bundled family; none for the desktop's fonts.
QStringList files(FontFamily family);
// Registers font files; gives the family name the first registered file reports, empty when none
// could be registered.
QString registerFiles(const QStringList &files);
// The family name the registration reported; the desktop font's family when unavailable.
QString familyName(FontFamily family);
// The font of the spec, keeping fractional sizes: the point size is set so the text is exactly
// the spec's logical-pixel size at the screen's logical DPI (Xft.dpi).
QFont toQFont(const FontSpec &spec);

} // namespace ThemeFonts
