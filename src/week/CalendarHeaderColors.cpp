#include "CalendarHeaderColors.h"

#include "theme/SemanticColors.h"

QColor headerForeground(const Theme &theme, ColorScheme scheme)
{
    if (theme.accentHeader)
        return theme.onAccent;
    if (!theme.native && scheme == ColorScheme::dark)
        return QColor(Qt::white);
    return SemanticColors::of(scheme).label;
}
