#include "ThemeStyle.h"

#include "FocusRing.h"
#include "NativeScrollbars.h"
#include "SymbolIconPainter.h"
#include "ThemedTextFieldStyle.h"
#include "theme/KeyboardFocusVisibility.h"
#include "theme/TextFieldWell.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <optional>

namespace {

// Fusion's own rounding, which the themed ring follows around standard controls.
constexpr double standardCornerRadius = 3;
// Fusion's own extension arrows are 12 pixels.
constexpr double extensionIconSide = 12;

// Fusion marks a focused check box, radio button, push button, field, spin box or slider with an
// outline of its own in the highlight colour darkened, which stands out from the control's face by
// less than 3:1 for most accents: those parts are drawn as without the focus, and the themed ring
// shows it.
template <typename Option>
std::optional<Option> withoutFocus(const QStyleOption *option)
{
    const auto *typed = qstyleoption_cast<const Option *>(option);
    if (!typed)
        return std::nullopt;
    Option plain = *typed;
    plain.state &= ~(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange);
    return plain;
}

bool showsRing(const QStyleOption &option)
{
    return (option.state & QStyle::State_HasFocus) && KeyboardFocusVisibility::shared().isVisible();
}

// The ring of a framed field (a line edit, a spin box), just inside its frame, where Fusion drew
// its own highlight: on the frame's own pixels it could not stand out from both the field and what
// lies beside it.
void paintFieldRing(QPainter &painter, const QStyleOption &option, const QWidget *widget, double cornerRadius)
{
    if (!showsRing(option))
        return;
    const QColor field = option.palette.color(QPalette::Base);
    constexpr double frame = 1;
    FocusRing::paint(painter, QRectF(option.rect).adjusted(frame, frame, -frame, -frame), cornerRadius - frame,
                     option.palette.color(QPalette::Link), widget ? FocusRing::surfaceOf(*widget, field) : field);
}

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
    if (element == PE_PanelLineEdit) {
        if (ThemedTextFieldStyle::drawPanel(option, painter, widget)) {
            if (widget && showsRing(*option))
                FocusRing::paintInField(*painter, *widget, TextFieldWell::cornerRadius);
            return;
        }
        // A field without a frame lies in a well of its own, which shows the focus.
        if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option); frame && frame->lineWidth > 0) {
            const QStyleOptionFrame plain = *withoutFocus<QStyleOptionFrame>(option);
            QProxyStyle::drawPrimitive(element, &plain, painter, widget);
            paintFieldRing(*painter, *option, widget, standardCornerRadius);
            return;
        }
    }
    if (element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton || element == PE_PanelButtonCommand) {
        if (const auto plain = withoutFocus<QStyleOptionButton>(option)) {
            QProxyStyle::drawPrimitive(element, &*plain, painter, widget);
            return;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ThemeStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                    const QWidget *widget) const
{
    if (control == CC_SpinBox) {
        if (const auto plain = withoutFocus<QStyleOptionSpinBox>(option)) {
            QProxyStyle::drawComplexControl(control, &*plain, painter, widget);
            if (plain->frame)
                paintFieldRing(*painter, *option, widget, standardCornerRadius);
            return;
        }
    }
    if (control == CC_Slider) {
        if (const auto plain = withoutFocus<QStyleOptionSlider>(option)) {
            QProxyStyle::drawComplexControl(control, &*plain, painter, widget);
            if (showsRing(*option))
                FocusRing::paint(*painter, QRectF(option->rect), standardCornerRadius,
                                 option->palette.color(QPalette::Link),
                                 widget ? FocusRing::surfaceOf(*widget) : option->palette.color(QPalette::Window));
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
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
