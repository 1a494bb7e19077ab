/*
 * Chooses ink and surface together so they match: the accent's ink goes with a surface tinted in
 * the accent, the label colour with an untinted one.
 */
#include "MainWindowAddEntryGlyphLook.h"

#include "AccentInk.h"
#include "SemanticColors.h"

MainWindowAddEntryGlyphLook MainWindowAddEntryGlyphLook::resolve(const Theme &theme, ColorScheme scheme,
                                                                 Emphasis emphasis)
{
    if (emphasis == Emphasis::primary)
        return {inkOnAccent(theme), inkOnAccent(theme, boltOpacity),
                GlassSurface::resolve(theme, scheme, theme.accent)};
    const QColor label = SemanticColors::of(scheme).label;
    return {label, withOpacity(label, boltOpacity), GlassSurface::resolve(theme, scheme, std::nullopt)};
}
