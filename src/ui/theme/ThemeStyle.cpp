#include "ThemeStyle.h"

#include "FocusRing.h"
#include "NativeScrollbars.h"
#include "SymbolIconPainter.h"
#include "ThemedTextFieldStyle.h"
#include "theme/KeyboardFocusVisibility.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// Fusion's own rounding, which the themed ring follows around standard controls.
constexpr double standardCornerRadius = 3;
// Fusion's own extension arrows are 12 pixels.
constexpr double extensionIconSide = 12;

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
                             option->palette.color(QPalette::Link),
                             widget ? FocusRing::surfaceOf(*widget) : option->palette.color(QPalette::Window));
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

QIcon ThemeStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    // Fusion reads these from image files, which loads every image-format plugin; each menu bar asks
    // for one as it is built, so the main window's menu bar would pay for that at launch.
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton) {
        const QPalette palette = option ? option->palette : widget ? widget->palette() : QApplication::palette();
        const qreal ratio = widget ? widget->devicePixelRatioF() : qApp->devicePixelRatio();
        const QString symbol = icon == SP_ToolBarHorizontalExtensionButton ? QStringLiteral("chevron.forward")
                                                                           : QStringLiteral("chevron.down");
        return QIcon(SymbolIconPainter::pixmap(symbol, QSizeF(extensionIconSide, extensionIconSide),
                                               palette.color(QPalette::ButtonText), ratio));
    }
    return QProxyStyle::standardIcon(icon, option, widget);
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
