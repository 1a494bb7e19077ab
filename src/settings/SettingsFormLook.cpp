/*
 * Picks the form's colours from the theme: the light scheme gets faint black overlays and any
 * other faint white ones, while row separators come from the semantic colours of the scheme.
 */
#include "SettingsFormLook.h"

#include "theme/SemanticColors.h"

namespace SettingsFormLook {

QColor panelFill(const Theme &theme)
{
    if (theme.scheme() == ColorScheme::light)
        return QColor::fromRgbF(0, 0, 0, 0.035f);
    return QColor::fromRgbF(1, 1, 1, theme.isCustomThemedDark() ? 0.045f : 0.05f);
}

QColor panelBorder(const Theme &theme)
{
    if (theme.scheme() == ColorScheme::light)
        return QColor::fromRgbF(0, 0, 0, 0.07f);
    return QColor::fromRgbF(1, 1, 1, 0.08f);
}

QColor rowSeparator(const Theme &theme)
{
    return SemanticColors::of(theme.scheme()).separator;
}

} // namespace SettingsFormLook
