/*
 * Picks the header ink by precedence: an accent header wins over the white of custom dark themes.
 */
#include "CalendarHeaderColors.h"

#include "theme/AccentInk.h"
#include "theme/SemanticColors.h"

QColor headerForeground(const Theme &theme, ColorScheme scheme)
{
    if (theme.accentHeader)
        return inkOnAccent(theme);
    if (!theme.native && scheme == ColorScheme::dark)
        return QColor(Qt::white);
    return SemanticColors::of(scheme).label;
}
