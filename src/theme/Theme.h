#pragma once

#include "FontSpec.h"
#include "TextStyle.h"
#include "prefs/AppAppearance.h"
#include "prefs/ThemeFont.h"
#include "text/ColorHelpers.h"

#include <QColor>
#include <optional>

class Preferences;

// The resolved look every view draws with: one value, built from the preferences and the
// desktop's light or dark choice, handed down from a window's root. Never changed once built.
struct Theme {
    QColor accent;
    // Text and symbols drawn on an accent fill.
    QColor onAccent;
    AppAppearance appearance = AppAppearance::themedDark;
    ThemeFont fontChoice = ThemeFont::recursive;
    // Headers and window chrome filled with the accent.
    bool accentHeader = false;
    // Applies to every text size of a custom theme; 1.0 is unscaled.
    double fontScale = 1.0;
    bool glassEffectsEnabled = true;
    // The desktop's own look: system font, semantic colours, scale 1, never themedDark.
    bool native = false;

    bool operator==(const Theme &) const = default;

    // Green accent, themedDark, Recursive: what a view outside every themed root sees.
    static const Theme &defaultTheme();
    // The window background of the themedDark appearance.
    static QColor themedDarkBackground();
    // The custom theme when `allowsCustomThemes` and the preference allow it, otherwise the native
    // theme in the desktop's scheme. Accent, on-accent colour, accent header and glass follow the
    // preferences either way.
    static Theme initFromPreferences(const Preferences &prefs, bool allowsCustomThemes, bool systemIsDark);

    // Light for the light appearance, dark for dark and themedDark.
    ColorScheme scheme() const;
    bool isCustomThemedDark() const { return !native && appearance == AppAppearance::themedDark; }

    // ---- Derived colours (Theme.cpp) ----
    QColor headerBackground(ColorScheme scheme) const;
    QColor fieldBackground(ColorScheme scheme) const;
    QColor fieldBorder(ColorScheme scheme) const;
    QColor windowBackground() const;
    // The faint fill of the cards that offer a choice (the away question's answers).
    QColor cardBackground(ColorScheme scheme) const;
    // The accent tint of the running entry's row, a little stronger under the pointer.
    QColor runningRowBackground(bool hovering = false) const;
    // The accent when it reaches a contrast of 3 with every surface that accent text, symbols and
    // focus rings lie on in this theme (the window, cards, glass, fields and the running row), else
    // the primary colour.
    QColor readableAccent(ColorScheme scheme) const;

    // ---- Fonts (Theme+Fonts.cpp) ----
    // A text style, sized by the family factor and scale; the style's own weight unless one is given.
    FontSpec font(TextStyle style, std::optional<FontWeight> weight = std::nullopt, bool tabularDigits = false) const;
    // An explicit size: the family factor applies, the scale never does.
    FontSpec fontOfSize(double pixelSize, FontWeight weight, bool tabularDigits = false) const;
    // The base font a root sets; none leaves the desktop's default font.
    std::optional<FontSpec> bodyFont() const;
    // The font of the few texts sized in code (the tray's time, the settings time field). The
    // bundled families only come regular or bold here: bold from semibold up.
    FontSpec controlFont(bool tabularDigits, bool applyScale, bool applyFamilyFactor, double pixelSize,
                         FontWeight weight) const;
};

// The factor that makes a family look as large as the others at the same nominal size.
double familyFactor(ThemeFont font);
// The face of a font choice; rounded has none of its own on Linux, so the desktop's font stands in.
FontFamily fontFamily(ThemeFont font);
