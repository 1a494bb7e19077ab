#pragma once

#include "theme/Theme.h"

#include <QColor>
#include <optional>

// The colours of the week strip, named by what they are drawn from so the widget resolves them
// with the theme. On an accent strip everything is drawn on the accent; on a plain one on the
// window. A day that is both today and selected is drawn as selected.
struct WeekStripColors {
    struct Color {
        // The readable accent stands for the accent where it is text or a ring on the window. On
        // the accent, text, symbols and rings are in its ink (theme/AccentInk), as strong as
        // they need to read there; tints veil the accent at their own opacity, with the ink where a
        // number in the ink still reads on them, else with its opposite (theme/AccentInk).
        enum class Source { accent, readableAccent, onAccent, onAccentTint, primary, secondary };
        Source source = Source::primary;
        double opacity = 1;
        bool operator==(const Color &) const = default;
    };

    Color weekday;
    Color dayNumber;
    // The day number's circle where glass is drawn, and where it is not.
    Color circleTint;
    Color circleFallbackTint;
    Color total;
    // The focus rings of the day circles and the week buttons.
    Color focusRing;
    // Round the red dot of a day short of its goal: on the accent, red alone may not stand out.
    std::optional<Color> deficitDotBorder;

    static WeekStripColors of(bool accentStrip, bool selected, bool today);
    // The chevrons of the week buttons.
    static Color chevron(bool accentStrip);
    // Primary and secondary are the scheme's text colours.
    static QColor resolve(const Color &color, const Theme &theme, ColorScheme scheme);

    bool operator==(const WeekStripColors &) const = default;
};
