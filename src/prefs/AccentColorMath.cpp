/*
 * Brings loose colour text to one canonical form, parses that form strictly into a colour, and
 * reduces a colour to sRGB components whose weighted sum is its luminance. The functions share no
 * state; those that can meet bad input answer with none instead of a fallback colour.
 */
#include "AccentColorMath.h"

#include <algorithm>
#include <cmath>

namespace AccentColorMath {

namespace {

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// Undoes the sRGB transfer curve: 0.5 gives about 0.214. Negative channels of extended-range
// colours take the linear branch, so the power never gets a negative base.
double linearized(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

std::optional<QString> normalizedHexColor(const QString &text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    if (digits.size() != 6 || !std::all_of(digits.cbegin(), digits.cend(), isHexDigit))
        return std::nullopt;
    return QLatin1Char('#') + digits.toUpper();
}

std::optional<QColor> colorFromHex(const QString &text)
{
    // Digits are checked first because toUInt in base 16 would also accept a "0x" prefix.
    if (text.size() != 7 || !text.startsWith(QLatin1Char('#'))
        || !std::all_of(text.cbegin() + 1, text.cend(), isHexDigit))
        return std::nullopt;
    bool ok = false;
    const uint rgb = QStringView(text).mid(1).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return QColor::fromRgb(QRgb(0xFF000000u | rgb));
}

std::optional<RGBComponents> rgbComponents(const QColor &color)
{
    if (!color.isValid())
        return std::nullopt;
    // Extended colours stay as they are, since toRgb would clamp their channels to 0..1.
    const QColor converted = color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
    if (!converted.isValid())
        return std::nullopt;
    return RGBComponents{converted.redF(), converted.greenF(), converted.blueF()};
}

double relativeLuminance(const RGBComponents &components)
{
    return 0.2126 * linearized(components.red) + 0.7152 * linearized(components.green)
        + 0.0722 * linearized(components.blue);
}

} // namespace AccentColorMath
