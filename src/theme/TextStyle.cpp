/*
 * Maps each text style to its unscaled pixel size and its own weight; Theme::font scales that size
 * and lets a caller's weight replace this one.
 */
#include "TextStyle.h"

double baseSize(TextStyle style)
{
    switch (style) {
    case TextStyle::largeTitle:
        return 26;
    case TextStyle::title:
        return 22;
    case TextStyle::title2:
        return 18;
    case TextStyle::title3:
        return 15;
    case TextStyle::headline:
    case TextStyle::body:
        return 13;
    case TextStyle::subheadline:
    case TextStyle::caption:
        return 11;
    case TextStyle::callout:
        return 12;
    case TextStyle::footnote:
    case TextStyle::caption2:
        return 10;
    }
    // A value outside the enumerators falls through to here and gets the body size.
    return 13;
}

FontWeight styleWeight(TextStyle style)
{
    return style == TextStyle::headline ? FontWeight::semibold : FontWeight::regular;
}
