/*
 * Maps each accent to a fixed opaque colour. All but blue are written directly as sRGB components;
 * blue goes through a colour space conversion.
 */
#include "ThemeAccent.h"

#include <QColorSpace>
#include <QColorTransform>

namespace {

// Components run from 0 to 1; alpha stays at the default of 1.
QColor srgb(float red, float green, float blue)
{
    return QColor::fromRgbF(red, green, blue);
}

QColor displayP3Blue()
{
    // The static makes the conversion run on the first call only, as its result never changes.
    static const QColor converted = [] {
        // A QColor carries no colour space, so the components below count as Display P3 only
        // because this transform reads them that way.
        const QColorTransform toSrgb =
            QColorSpace(QColorSpace::DisplayP3).transformationToColorSpace(QColorSpace(QColorSpace::SRgb));
        return toSrgb.map(QColor::fromRgbF(0.271f, 0.485f, 1.0f));
    }();
    return converted;
}

} // namespace

QColor color(ThemeAccent accent)
{
    switch (accent) {
    case ThemeAccent::red:
        return srgb(0.9f, 0.26f, 0.24f);
    case ThemeAccent::coral:
        return srgb(0.96f, 0.45f, 0.38f);
    case ThemeAccent::orange:
        return srgb(0.98f, 0.55f, 0.13f);
    case ThemeAccent::rust:
        return srgb(0.7f, 0.35f, 0.15f);
    case ThemeAccent::brown:
        return srgb(0.56f, 0.42f, 0.28f);
    case ThemeAccent::olive:
        return srgb(0.52f, 0.53f, 0.22f);
    case ThemeAccent::green:
        return srgb(0.1f, 0.78f, 0.47f);
    case ThemeAccent::forest:
        return srgb(0.14f, 0.47f, 0.3f);
    case ThemeAccent::mint:
        return srgb(0.18f, 0.66f, 0.52f);
    case ThemeAccent::teal:
        return srgb(0.1f, 0.7f, 0.68f);
    case ThemeAccent::cyan:
        return srgb(0.13f, 0.62f, 0.86f);
    case ThemeAccent::blue:
        return displayP3Blue();
    case ThemeAccent::slate:
        return srgb(0.36f, 0.45f, 0.58f);
    case ThemeAccent::navy:
        return srgb(0.16f, 0.26f, 0.58f);
    case ThemeAccent::indigo:
        return srgb(0.35f, 0.34f, 0.84f);
    case ThemeAccent::purple:
        return srgb(0.6f, 0.35f, 0.95f);
    case ThemeAccent::magenta:
        return srgb(0.8f, 0.19f, 0.74f);
    case ThemeAccent::plum:
        return srgb(0.52f, 0.22f, 0.46f);
    case ThemeAccent::pink:
        return srgb(0.96f, 0.28f, 0.55f);
    case ThemeAccent::rose:
        return srgb(0.86f, 0.3f, 0.42f);
    case ThemeAccent::graphite:
        return srgb(0.44f, 0.45f, 0.49f);
    }
    // Each enumerator returns above. Getting here is undefined behaviour, so a new accent must
    // have its case.
    Q_UNREACHABLE();
}
