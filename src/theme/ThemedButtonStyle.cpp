/*
 * Describes a button style as a small value and resolves it into fonts, colours, paddings and a
 * surface. Each factory stores the kind and the parameters that kind takes; nothing depends on a
 * theme until look is called, so a kept style must be resolved again when the theme or scheme
 * changes. What a kind doesn't set in look keeps the default of ThemedButtonLook.
 */
#include "ThemedButtonStyle.h"

#include "AccentInk.h"
#include "SemanticColors.h"

#include <algorithm>

ThemedButtonStyle ThemedButtonStyle::prominent(bool compact)
{
    ThemedButtonStyle style(Kind::prominent);
    style.m_compact = compact;
    return style;
}

ThemedButtonStyle ThemedButtonStyle::bordered()
{
    return ThemedButtonStyle(Kind::bordered);
}

ThemedButtonStyle ThemedButtonStyle::destructive()
{
    return ThemedButtonStyle(Kind::destructive);
}

ThemedButtonStyle ThemedButtonStyle::destructiveIcon(double visibleSize)
{
    ThemedButtonStyle style(Kind::destructiveIcon);
    style.m_visibleSize = visibleSize;
    return style;
}

ThemedButtonStyle ThemedButtonStyle::plain(double cornerRadius, bool showsHover)
{
    ThemedButtonStyle style(Kind::plain);
    style.m_cornerRadius = cornerRadius;
    style.m_showsHover = showsHover;
    return style;
}

ThemedButtonLook ThemedButtonStyle::look(const Theme &theme, ColorScheme scheme) const
{
    const QColor red = SemanticColors::of(scheme).red;
    // Takes the colour by value, so red itself stays opaque for the label.
    auto faint = [](QColor color, double opacity) {
        color.setAlphaF(float(opacity));
        return color;
    };
    ThemedButtonLook look;
    switch (m_kind) {
    case Kind::prominent:
        look.font = theme.font(m_compact ? TextStyle::callout : TextStyle::body, FontWeight::semibold);
        look.labelColor = inkOnAccent(theme);
        look.horizontalPadding = m_compact ? 11 : 14;
        look.verticalPadding = m_compact ? 5 : 7;
        look.surface = GlassSurface::resolve(theme, scheme, theme.accent);
        look.focusColor = ButtonFocusColor::onAccent();
        break;
    // The label colour stays invalid and the focus colour stays the accent default.
    case Kind::bordered:
        look.font = theme.font(TextStyle::body);
        look.horizontalPadding = 12;
        look.verticalPadding = 6;
        look.surface = GlassSurface::resolve(theme, scheme, std::nullopt);
        break;
    case Kind::destructive:
        look.font = theme.font(TextStyle::body, FontWeight::semibold);
        look.labelColor = red;
        look.horizontalPadding = 12;
        look.verticalPadding = 6;
        look.surface = GlassSurface::resolve(theme, scheme, faint(red, 0.12));
        look.focusColor = ButtonFocusColor::destructive();
        break;
    // The font and paddings stay unset, as the square sizes set the measures here.
    case Kind::destructiveIcon:
        look.labelColor = red;
        look.cornerRadius = 7;
        look.surface = GlassSurface::resolve(theme, scheme, faint(red, 0.1));
        look.visibleSize = m_visibleSize;
        // A visible size of 24 still takes clicks on 32, while one of 40 takes them on 40.
        look.hitSide = std::max(m_visibleSize, minimumIconHitSide);
        look.focusColor = ButtonFocusColor::destructive();
        break;
    // Without a surface, font or label colour, the button keeps the text look of its surroundings.
    case Kind::plain:
        look.cornerRadius = m_cornerRadius;
        look.showsHover = m_showsHover;
        break;
    }
    return look;
}
