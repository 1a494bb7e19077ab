#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <optional>

// Stateless colour functions shared by the records and many screens: hex colour text, WCAG 2.0
// luminance and contrast, tinting for readability, and the default colour of a new project.

struct RGBComponents {
    double red = 0;
    double green = 0;
    double blue = 0;
};

enum class ColorScheme { light, dark };

// "#" and six upper-case hex digits, from text with or without one leading "#" (surrounding
// whitespace ignored); none for anything else.
std::optional<QString> normalizedHexColor(const QString &text);
// The opaque sRGB colour of hex text; none when the text is malformed.
std::optional<QColor> colorFromHex(const QString &text);
// "#RRGGBB" of a colour; none when it has no sRGB components.
std::optional<QString> hexString(const QColor &color);
// Components are clamped to 0…1 (not-a-number counts 0) and rounded half away from zero.
QString hexString(const RGBComponents &components);
// The sRGB components; none for an invalid colour.
std::optional<RGBComponents> colorRGBComponents(const QColor &color);

double relativeLuminance(const RGBComponents &components);
double contrastRatio(double luminanceA, double luminanceB);
// Black or white, whichever contrasts more with the background; white when it has no components.
QColor contrastingTextColor(const QColor &background);
// The colour moved toward the scheme's grey until it is readable on that scheme's background.
QColor adaptedColorForScheme(const QColor &color, ColorScheme scheme);
// The colour with its opacity multiplied by `opacity` (0…1).
QColor withOpacity(QColor color, double opacity);
// A translucent colour laid over an opaque one, as the eye sees it; the bottom one when either
// has no sRGB components.
QColor composited(const QColor &top, const QColor &bottom);

// Trimmed, lower-cased and in canonical composed form.
QString normalizedNameKey(const QString &name);
// The ten colours a project can wear, six upper-case hex digits without "#", in their offered order.
const std::array<QString, 10> &projectColorPalette();
// One of the palette's entries picked by the FNV-1a hash of the name's key.
QString defaultProjectColorHex(const QString &name);
