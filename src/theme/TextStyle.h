#pragma once

#include "FontWeight.h"

// The text styles views ask the theme for.
enum class TextStyle {
    largeTitle,
    title,
    title2,
    title3,
    headline,
    subheadline,
    body,
    callout,
    footnote,
    caption,
    caption2
};

// The style's size in logical pixels before any family factor or scale.
double baseSize(TextStyle style);
// The weight a style has of its own (headline is semibold, every other style regular).
FontWeight styleWeight(TextStyle style);
