/*
 * Converts between hex text, QColor and plain double components, and derives readable, blended and
 * default colours from them. Hex text is normalized before it is parsed. Most functions that take
 * a QColor read it through colorRGBComponents, where an invalid colour drops out and each caller
 * picks its own fallback. Blended results are built by mix and come back fully opaque. The only
 * shared data is the constant palette, which the name hash indexes.
 */
#include "ColorHelpers.h"

#include <array>
#include <cmath>

namespace {

QColor opaque(const RGBComponents &c)
{
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), 1.0f);
}

RGBComponents mix(const RGBComponents &from, const RGBComponents &to, double t)
{
    // Plain interpolation on the gamma-encoded values: t = 0 gives `from`, t = 1 gives `to`.
    return {from.red + (to.red - from.red) * t, from.green + (to.green - from.green) * t,
            from.blue + (to.blue - from.blue) * t};
}

int channelByte(double component)
{
    // Not-a-number is tested by itself because comparisons with it are false, so it would pass
    // through std::min and reach the conversion to int, which is undefined for it.
    const double clamped = (std::isnan(component) || component < 0) ? 0.0 : std::min(component, 1.0);
    return int(std::round(clamped * 255.0));
}

} // namespace

std::optional<QString> normalizedHexColor(const QString &text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    if (digits.size() != 6)
        return std::nullopt;
    // Only ASCII digits and letters pass, and colorFromHex relies on that when it parses the
    // result. A second "#" fails here too.
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        const bool hex = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!hex)
            return std::nullopt;
    }
    return QLatin1Char('#') + digits.toUpper();
}

std::optional<QColor> colorFromHex(const QString &text)
{
    const auto normalized = normalizedHexColor(text);
    if (!normalized)
        return std::nullopt;
    // Six checked digits fit in 24 bits, so the conversion cannot fail: "#3E63DD" splits into 62,
    // 99 and 221.
    const uint value = normalized->mid(1).toUInt(nullptr, 16);
    return opaque(
        {double((value >> 16) & 0xFF) / 255.0, double((value >> 8) & 0xFF) / 255.0, double(value & 0xFF) / 255.0});
}

QString hexString(const RGBComponents &components)
{
    return QString::asprintf("#%02X%02X%02X", channelByte(components.red), channelByte(components.green),
                             channelByte(components.blue));
}

std::optional<QString> hexString(const QColor &color)
{
    const auto components = colorRGBComponents(color);
    if (!components)
        return std::nullopt;
    return hexString(*components);
}

std::optional<RGBComponents> colorRGBComponents(const QColor &color)
{
    if (!color.isValid())
        return std::nullopt;
    // An extended colour is read as it is, since toRgb would cut it to the sRGB gamut; its
    // components can therefore lie below 0 or above 1.
    const QColor rgb = color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
    if (!rgb.isValid())
        return std::nullopt;
    return RGBComponents{double(rgb.redF()), double(rgb.greenF()), double(rgb.blueF())};
}

double relativeLuminance(const RGBComponents &c)
{
    // Negative components take the linear branch, so pow is not given a negative base.
    auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

double contrastRatio(double a, double b)
{
    // The order of the arguments doesn't matter. For luminances in 0…1 the result runs from 1 to
    // 21, which is 1.05 / 0.05.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor contrastingTextColor(const QColor &background)
{
    const auto components = colorRGBComponents(background);
    if (!components)
        return QColor(Qt::white);
    const double luminance = relativeLuminance(*components);
    // Black wins once the luminance exceeds about 0.179; a tie gives white.
    return contrastRatio(luminance, 0.0) > contrastRatio(luminance, 1.0) ? QColor(Qt::black) : QColor(Qt::white);
}

QColor adaptedColorForScheme(const QColor &color, ColorScheme scheme)
{
    const auto base = colorRGBComponents(color);
    if (!base)
        return color;
    // `grey` is a colour component, while `background` is already a luminance.
    const double grey = scheme == ColorScheme::dark ? 0.72 : 0.38;
    const double background = scheme == ColorScheme::dark ? 0.025 : 1.0;
    const RGBComponents target{grey, grey, grey};
    // The grey share grows from 45% to 100% in steps of 2.5 points, and the first readable mix is
    // returned to keep as much of the hue as possible. The greys themselves reach about 7.0 (dark)
    // and 6.2 (light), so t = 1 passes the 4.5 test.
    for (int k = 0; k <= 22; ++k) {
        const double t = std::min(0.45 + 0.025 * k, 1.0);
        const RGBComponents mixed = mix(*base, target, t);
        if (contrastRatio(relativeLuminance(mixed), background) >= 4.5)
            return opaque(mixed);
    }
    return opaque(target);
}

QString normalizedNameKey(const QString &name)
{
    return name.trimmed().toLower().normalized(QString::NormalizationForm_C);
}

const std::array<QString, 10> &projectColorPalette()
{
    static const std::array<QString, 10> palette{
        QStringLiteral("E5484D"), QStringLiteral("F76B15"), QStringLiteral("FFC53D"), QStringLiteral("30A46C"),
        QStringLiteral("12A594"), QStringLiteral("0091FF"), QStringLiteral("3E63DD"), QStringLiteral("8E4EC6"),
        QStringLiteral("E93D82"), QStringLiteral("8B8D98")};
    return palette;
}

QString defaultProjectColorHex(const QString &name)
{
    const auto &palette = projectColorPalette();
    // The multiplication is meant to wrap at 64 bits. A blank name leaves this starting value,
    // whose last digit picks entry 7. Changing the hash, the name key, or the palette's order or
    // size gives existing names other colours.
    quint64 hash = 14695981039346656037ULL;
    for (const char byte : normalizedNameKey(name).toUtf8()) {
        // Without the quint8 cast, bytes from 0x80 up would be sign-extended where char is signed,
        // and the hash would differ between platforms.
        hash ^= quint64(quint8(byte));
        hash *= 1099511628211ULL;
    }
    return palette[size_t(hash % palette.size())];
}

QColor withOpacity(QColor color, double opacity)
{
    // The painter blends a translucent colour beyond the sRGB gamut wrongly (the blue accent at 90%
    // comes out green): it is brought into the gamut first, as it is drawn when opaque.
    const auto beyond = [](float channel) { return channel < 0 || channel > 1; };
    if (opacity < 1 && (beyond(color.redF()) || beyond(color.greenF()) || beyond(color.blueF())))
        color = color.toRgb();
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QColor composited(const QColor &top, const QColor &bottom)
{
    const auto upper = colorRGBComponents(top);
    const auto lower = colorRGBComponents(bottom);
    if (!upper || !lower)
        return bottom;
    // The top colour's alpha is the blend factor; the bottom colour's own alpha is ignored.
    return opaque(mix(*lower, *upper, top.alphaF()));
}
