#pragma once

#include "text/RawValueEnum.h"

#include <QColor>

// The predefined accent colours; the raw value is the case name.
enum class ThemeAccent {
    red,
    coral,
    orange,
    rust,
    brown,
    olive,
    green,
    forest,
    mint,
    teal,
    cyan,
    blue,
    slate,
    navy,
    indigo,
    purple,
    magenta,
    plum,
    pink,
    rose,
    graphite
};

template <>
struct RawValues<ThemeAccent> {
    static constexpr std::array cases{
        std::pair{ThemeAccent::red, "red"},           std::pair{ThemeAccent::coral, "coral"},
        std::pair{ThemeAccent::orange, "orange"},     std::pair{ThemeAccent::rust, "rust"},
        std::pair{ThemeAccent::brown, "brown"},       std::pair{ThemeAccent::olive, "olive"},
        std::pair{ThemeAccent::green, "green"},       std::pair{ThemeAccent::forest, "forest"},
        std::pair{ThemeAccent::mint, "mint"},         std::pair{ThemeAccent::teal, "teal"},
        std::pair{ThemeAccent::cyan, "cyan"},         std::pair{ThemeAccent::blue, "blue"},
        std::pair{ThemeAccent::slate, "slate"},       std::pair{ThemeAccent::navy, "navy"},
        std::pair{ThemeAccent::indigo, "indigo"},     std::pair{ThemeAccent::purple, "purple"},
        std::pair{ThemeAccent::magenta, "magenta"},   std::pair{ThemeAccent::plum, "plum"},
        std::pair{ThemeAccent::pink, "pink"},         std::pair{ThemeAccent::rose, "rose"},
        std::pair{ThemeAccent::graphite, "graphite"},
    };
};

// The accent's opaque colour in sRGB. Blue is defined in Display P3 and comes back converted, so
// its components differ from its P3 definition (its blue lies slightly beyond the sRGB gamut and is
// kept as an extended-range value).
QColor color(ThemeAccent accent);
