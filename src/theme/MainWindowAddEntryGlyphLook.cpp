#include "MainWindowAddEntryGlyphLook.h"

#include "SemanticColors.h"

MainWindowAddEntryGlyphLook MainWindowAddEntryGlyphLook::resolve(const Theme &theme, ColorScheme scheme,
                                                                 Emphasis emphasis)
{
    if (emphasis == Emphasis::primary)
        return {theme.onAccent, GlassSurface::resolve(theme, scheme, theme.accent)};
    return {SemanticColors::of(scheme).label, GlassSurface::resolve(theme, scheme, std::nullopt)};
}
