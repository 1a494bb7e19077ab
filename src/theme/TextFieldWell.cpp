/*
 * Takes the well's colours from the theme for the given scheme, unless the theme is native.
 */
#include "TextFieldWell.h"

std::optional<TextFieldWell> TextFieldWell::resolve(const Theme &theme, ColorScheme scheme)
{
    if (theme.native)
        return std::nullopt;
    return TextFieldWell{theme.fieldBackground(scheme), theme.fieldBorder(scheme)};
}
