#include "ThemeStyle.h"

#include "FocusRing.h"
#include "theme/KeyboardFocusVisibility.h"

#include <QStyleFactory>
#include <QStyleOption>

namespace {

// Fusion's own rounding, which the themed ring follows around standard controls.
constexpr double standardCornerRadius = 3;

} // namespace

ThemeStyle::ThemeStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    FocusRing::installRepaint();
}

void ThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    if (element == PE_FrameFocusRect) {
        if (KeyboardFocusVisibility::shared().isVisible())
            FocusRing::paint(*painter, QRectF(option->rect), standardCornerRadius,
                             option->palette.color(QPalette::Link));
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
