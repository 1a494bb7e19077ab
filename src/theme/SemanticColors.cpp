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
    static const SemanticColors light{
        QColor(236, 236, 236),
        QColor(255, 255, 255),
        black(0.1),
        QColor(255, 255, 255),
        black(0.85),
        black(0.5),
        black(0.26),
        black(0.1),
        QColor(0, 0, 0),
        QColor(255, 59, 48),
        black(0.25),
        QColor(220, 220, 220),
    };
    static const SemanticColors dark{
        QColor(50, 50, 50),    QColor(30, 30, 30),  white(0.1),  QColor(30, 30, 30),
        white(0.85),           white(0.55),         white(0.25), white(0.1),
        QColor(255, 255, 255), QColor(255, 69, 58), white(0.25), QColor(70, 70, 70),
    };
    return scheme == ColorScheme::dark ? dark : light;
}
