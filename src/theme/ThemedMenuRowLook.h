#pragma once

#include "text/ColorHelpers.h"

#include <QColor>

struct Theme;

// How a menu row is drawn in its state: its background and the colour of its text, which also
// tints its checkmark, icon and chevron. The first matching line wins: open elsewhere, then
// highlighted, then disabled, then plain (red when destructive).
struct ThemedMenuRowLook {
    enum class Background { none, accent, unemphasized };
    enum class Text { label, destructive, disabled, onAccent };

    Background background = Background::none;
    Text text = Text::label;

    static ThemedMenuRowLook of(bool enabled, bool destructive, bool highlighted, bool openElsewhere);

    QColor backgroundColor(const Theme &theme, ColorScheme scheme) const;
    QColor textColor(const Theme &theme, ColorScheme scheme) const;
    // The ring around a highlighted row's project dot, so it shows on any accent.
    static QColor projectDotRing(const Theme &theme);
    // The menu's surface under its rows: raised a little above the theme's windows.
    static QColor panelColor(const Theme &theme, ColorScheme scheme);
    static QColor panelBorderColor(ColorScheme scheme);
    static QColor headerColor(ColorScheme scheme);
    static QColor separatorColor(ColorScheme scheme);

    bool operator==(const ThemedMenuRowLook &) const = default;
};
