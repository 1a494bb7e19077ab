#pragma once

#include "Theme.h"

#include <QColor>

// The colour of a button's focus ring. Destructive buttons ring in the readable accent, like
// accent ones, not in red.
class ButtonFocusColor
{
public:
    enum class Kind { color, accent, onAccent, destructive };

    static ButtonFocusColor fixed(const QColor &color) { return ButtonFocusColor(Kind::color, color); }
    static ButtonFocusColor accent() { return ButtonFocusColor(Kind::accent); }
    static ButtonFocusColor onAccent() { return ButtonFocusColor(Kind::onAccent); }
    static ButtonFocusColor destructive() { return ButtonFocusColor(Kind::destructive); }

    Kind kind() const { return m_kind; }
    QColor resolve(const Theme &theme, ColorScheme scheme) const;

    bool operator==(const ButtonFocusColor &) const = default;

private:
    explicit ButtonFocusColor(Kind kind, const QColor &color = {}) : m_kind(kind), m_color(color) {}

    Kind m_kind;
    QColor m_color;
};
