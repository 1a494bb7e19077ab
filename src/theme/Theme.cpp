/*
 * Builds the theme from the preferences and derives the colours of its surfaces.
 * initFromPreferences decides once between native and custom, and the colour methods then branch
 * on that, on the scheme they are given and on the appearance. Several fills are translucent and
 * take their final colour from what lies beneath, so readableAccent lays them on the window before
 * it measures contrast.
 */
#include "Theme.h"

#include "GlassSurface.h"
#include "SemanticColors.h"
#include "prefs/Preferences.h"

#include <algorithm>

const Theme &Theme::defaultTheme()
{
    // The values follow the declaration order of Theme's fields, so a field moved or inserted
    // there must be matched here. Built on the first call and kept until the program ends, so the
    // reference may be held.
    static const Theme theme{color(ThemeAccent::green),
                             QColor(Qt::white),
                             AppAppearance::themedDark,
                             ThemeFont::recursive,
                             false,
                             1.0,
                             true,
                             false};
    return theme;
}

QColor Theme::themedDarkBackground()
{
    return QColor::fromRgbF(0.035f, 0.035f, 0.043f);
}

Theme Theme::initFromPreferences(const Preferences &prefs, bool allowsCustomThemes, bool systemIsDark)
{
    Theme theme;
    theme.accent = prefs.accentColor();
    theme.onAccent = prefs.onAccentColor();
    theme.accentHeader = prefs.accentHeader();
    theme.glassEffectsEnabled = prefs.enableGlassEffects();
    // Both conditions must hold; otherwise the saved appearance, font and scale are ignored and
    // the desktop's scheme decides.
    if (allowsCustomThemes && prefs.enableCustomThemes()) {
        theme.appearance = prefs.appearance();
        theme.fontChoice = prefs.fontChoice();
        theme.fontScale = prefs.textScale();
        theme.native = false;
    } else {
        theme.appearance = systemIsDark ? AppAppearance::dark : AppAppearance::light;
        theme.fontChoice = ThemeFont::system;
        theme.fontScale = 1.0;
        theme.native = true;
    }
    return theme;
}

ColorScheme Theme::scheme() const
{
    return appearance == AppAppearance::light ? ColorScheme::light : ColorScheme::dark;
}

QColor Theme::headerBackground(ColorScheme scheme) const
{
    // Tested before native, so the accent fills the header of a native theme too.
    if (accentHeader)
        return accent;
    if (native)
        return SemanticColors::of(scheme).window;
    if (scheme == ColorScheme::light)
        return QColor::fromRgbF(0.94f, 0.94f, 0.94f);
    if (appearance == AppAppearance::themedDark)
        return QColor::fromRgbF(0.09f, 0.095f, 0.105f);
    return QColor::fromRgbF(0.17f, 0.17f, 0.17f);
}

QColor Theme::fieldBackground(ColorScheme scheme) const
{
    if (native)
        return SemanticColors::of(scheme).textBackground;
    if (scheme == ColorScheme::light)
        return QColor(Qt::white);
    // A thin white veil lightens whatever is below it, unlike the opaque white of the light
    // scheme.
    return QColor::fromRgbF(1, 1, 1, appearance == AppAppearance::themedDark ? 0.085f : 0.11f);
}

QColor Theme::fieldBorder(ColorScheme scheme) const
{
    if (native)
        return SemanticColors::of(scheme).separator;
    if (scheme == ColorScheme::light)
        return QColor::fromRgbF(0, 0, 0, 0.14f);
    return QColor::fromRgbF(1, 1, 1, 0.16f);
}

QColor Theme::windowBackground() const
{
    if (isCustomThemedDark())
        return themedDarkBackground();
    return SemanticColors::of(scheme()).window;
}

QColor Theme::cardBackground(ColorScheme scheme) const
{
    return withOpacity(SemanticColors::of(scheme).secondaryLabel, 0.08);
}

QColor Theme::runningRowBackground(bool hovering) const
{
    return withOpacity(accent, hovering ? 0.23 : 0.20);
}

QColor Theme::readableAccent(ColorScheme scheme) const
{
    // An accent without readable components can't be measured and is returned as it is.
    const auto components = colorRGBComponents(accent);
    if (!components)
        return accent;
    const double ink = relativeLuminance(*components);
    // The themedDark background counts only for the dark scheme; a caller that asks for light gets
    // the semantic light window even in a themedDark theme.
    const QColor window = isCustomThemedDark() && scheme == ColorScheme::dark ? themedDarkBackground()
                                                                              : SemanticColors::of(scheme).window;
    // The bare window and the resting surfaces laid on it: hover and press veils come and go.
    const QColor layers[] = {QColor(Qt::transparent), cardBackground(scheme),
                             GlassSurface::resolve(*this, scheme, std::nullopt).fill, fieldBackground(scheme),
                             runningRowBackground()};
    // Contrast needs the colour as seen, hence the compositing; the transparent layer stands for
    // the window itself. One failing surface is enough: 2.9 on the cards alone gives the primary
    // colour, while exactly 3.0 passes.
    for (const QColor &layer : layers) {
        const QColor surface = composited(layer, window);
        if (contrastRatio(ink, relativeLuminance(*colorRGBComponents(surface))) < 3.0)
            return SemanticColors::of(scheme).primary;
    }
    return accent;
}
