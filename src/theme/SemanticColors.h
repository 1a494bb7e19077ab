#pragma once

#include "text/ColorHelpers.h"

#include <QColor>

// The desktop's semantic colours, fixed per scheme: Qt without a platform theme knows no dark
// ones, and a fixed table draws the same on every desktop and offscreen.
struct SemanticColors {
    QColor window;
    QColor textBackground;
    QColor separator;
    QColor controlBackground;
    // Text levels: primary, secondary, tertiary and quaternary labels.
    QColor label;
    QColor secondaryLabel;
    QColor tertiaryLabel;
    QColor quaternaryLabel;
    // The opaque foreground (black or white) that highlights and readable accents fall back to.
    QColor primary;
    QColor red;
    QColor disabledText;
    QColor unemphasizedSelection;

    static const SemanticColors &of(ColorScheme scheme);
};
