#include "ThemeStyle.h"

#include "FocusRing.h"
#include "NativeScrollbars.h"
#include "ThemedTextFieldStyle.h"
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
    if (element == PE_PanelLineEdit && ThemedTextFieldStyle::drawPanel(option, painter, widget))
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QRect ThemeStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    if (element == SE_LineEditContents) {
        if (const auto rect = ThemedTextFieldStyle::contentsRect(option, widget))
            return *rect;
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

QSize ThemeStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contents,
                                   const QWidget *widget) const
{
    if (type == CT_LineEdit) {
        if (const auto size = ThemedTextFieldStyle::sizeFromContents(contents, widget))
            return *size;
    }
    return QProxyStyle::sizeFromContents(type, option, contents, widget);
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
    case SH_ScrollBar_Transient:
        if (const auto style = NativeScrollbars::styleFor(widget))
            return *style == ScrollerStyle::overlay;
        break;
    default:
        break;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
