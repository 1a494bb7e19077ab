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

int ThemeStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                          QStyleHintReturn *returnData) const
{
    switch (hint) {
    // Space chooses a menu row, like Return.
    case SH_Menu_SpaceActivatesItem:
    // Long menus (a large account's projects) scroll rather than break into columns.
    case SH_Menu_Scrollable:
        return true;
    // Disabled text is drawn flat: Fusion's etch doubles it as a blur on dark palettes.
    case SH_EtchDisabledText:
        return false;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}
