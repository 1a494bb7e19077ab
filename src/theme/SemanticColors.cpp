/*
 * Holds one fixed table for each scheme and hands out a reference to the matching one. Separators
 * and text levels are black or white at some opacity, so how they look depends on what lies
 * beneath; the backgrounds, the primary colour and the red are opaque.
 */
#include "SemanticColors.h"

namespace {

QColor black(double opacity)
{
    return QColor::fromRgbF(0, 0, 0, float(opacity));
}

QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

} // namespace

const SemanticColors &SemanticColors::of(ColorScheme scheme)
{
    // Built on the first call and kept until the process ends, so callers may hold the reference.
    // The designated initializers must follow the order in which the struct declares its fields.
    static const SemanticColors light{
        .window = QColor(236, 236, 236),
        .textBackground = QColor(255, 255, 255),
        .separator = black(0.1),
        .controlBackground = QColor(255, 255, 255),
        .label = black(0.85),
        .secondaryLabel = black(0.5),
        .tertiaryLabel = black(0.26),
        .quaternaryLabel = black(0.1),
        .primary = QColor(0, 0, 0),
        .red = QColor(255, 59, 48),
        .disabledText = black(0.25),
        .unemphasizedSelection = QColor(220, 220, 220),
    };
    static const SemanticColors dark{
        .window = QColor(50, 50, 50),
        .textBackground = QColor(30, 30, 30),
        .separator = white(0.1),
        .controlBackground = QColor(30, 30, 30),
        .label = white(0.85),
        .secondaryLabel = white(0.55),
        .tertiaryLabel = white(0.25),
        .quaternaryLabel = white(0.1),
        .primary = QColor(255, 255, 255),
        .red = QColor(255, 69, 58),
        .disabledText = white(0.25),
        .unemphasizedSelection = QColor(70, 70, 70),
    };
    // Any scheme other than dark gets the light table.
    return scheme == ColorScheme::dark ? dark : light;
}
