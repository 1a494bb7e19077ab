/*
 * Resolves the ring's colour at call time: a fixed colour ignores the theme, the other kinds read
 * it.
 */
#include "ButtonFocusColor.h"

QColor ButtonFocusColor::resolve(const Theme &theme, ColorScheme scheme) const
{
    switch (m_kind) {
    case Kind::color:
        return m_color;
    case Kind::onAccent:
        return theme.onAccent;
    case Kind::accent:
    case Kind::destructive:
        return theme.readableAccent(scheme);
    }
    return theme.readableAccent(scheme);
}
