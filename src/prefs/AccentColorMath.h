#pragma once

#include <QColor>
#include <QString>
#include <optional>

// Colour texts and contrast arithmetic for the theme settings.
namespace AccentColorMath {

struct RGBComponents {
    double red = 0;
    double green = 0;
    double blue = 0;
};

// "#" and six upper-case hexadecimal digits, from a text with or without one leading "#" and
// surrounding whitespace; none for anything else.
std::optional<QString> normalizedHexColor(const QString &text);

// The sRGB colour of "#" and six hexadecimal digits; none when the text is malformed.
std::optional<QColor> colorFromHex(const QString &text);

// Red, green and blue (0 to 1, beyond for extended-range colours) in sRGB; none for an invalid colour.
std::optional<RGBComponents> rgbComponents(const QColor &color);

// The relative luminance of sRGB components (WCAG).
double relativeLuminance(const RGBComponents &components);

} // namespace AccentColorMath
