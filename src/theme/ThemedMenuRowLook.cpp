/*
 * Turns a row's state flags into two colour roles, then the roles into colours. `of` needs no
 * theme, so a look can be compared by its roles alone; backgroundColor and textColor resolve them
 * against the theme's accent and the scheme's semantic colours. The panel, header and separator
 * colours stand apart from any row's state.
 */
#include "ThemedMenuRowLook.h"

#include "AccentInk.h"
#include "SemanticColors.h"
#include "Theme.h"

namespace {

// A menu over the near-black themed windows stands out by a shade.
const QColor raisedThemedDark(24, 24, 28);

} // namespace

ThemedMenuRowLook ThemedMenuRowLook::of(bool enabled, bool destructive, bool highlighted, bool openElsewhere)
{
    // Disabled is tested before destructive, so a disabled destructive row takes the disabled
    // colour, not red.
    const Text plain = !enabled ? Text::disabled : destructive ? Text::destructive : Text::label;
    // This comes before the highlight test, so a row that is both keeps its plain text: of(true,
    // true, true, true) gives unemphasized with destructive.
    if (openElsewhere)
        return {Background::unemphasized, plain};
    if (highlighted)
        return {Background::accent, Text::onAccent};
    return {Background::none, plain};
}

QColor ThemedMenuRowLook::backgroundColor(const Theme &theme, ColorScheme scheme) const
{
    switch (background) {
    case Background::none:
        return Qt::transparent;
    case Background::accent:
        return theme.accent;
    case Background::unemphasized:
        return SemanticColors::of(scheme).unemphasizedSelection;
    }
    // The switch has no default, so a compiler can warn when a new Background lacks a case; this
    // return covers values outside the enum.
    return Qt::transparent;
}

QColor ThemedMenuRowLook::textColor(const Theme &theme, ColorScheme scheme) const
{
    const SemanticColors &colors = SemanticColors::of(scheme);
    switch (text) {
    case Text::label:
        return colors.label;
    case Text::destructive:
        return colors.red;
    case Text::disabled:
        return colors.disabledText;
    case Text::onAccent:
        return inkOnAccent(theme);
    }
    return colors.label;
}

QColor ThemedMenuRowLook::projectDotRing(const Theme &theme)
{
    return contrastingTextColor(theme.accent);
}

QColor ThemedMenuRowLook::panelColor(const Theme &theme, ColorScheme scheme)
{
    // Tested before the scheme, so a custom dark theme gets the raised shade whatever scheme is
    // passed.
    if (theme.isCustomThemedDark())
        return raisedThemedDark;
    return scheme == ColorScheme::dark ? SemanticColors::of(scheme).window
                                       : SemanticColors::of(scheme).controlBackground;
}

QColor ThemedMenuRowLook::panelBorderColor(ColorScheme scheme)
{
    return SemanticColors::of(scheme).separator;
}

QColor ThemedMenuRowLook::headerColor(ColorScheme scheme)
{
    return SemanticColors::of(scheme).secondaryLabel;
}

QColor ThemedMenuRowLook::separatorColor(ColorScheme scheme)
{
    return SemanticColors::of(scheme).separator;
}
