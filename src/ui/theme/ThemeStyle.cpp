#include "ThemeStyle.h"

#include "FocusRing.h"
#include "NativeScrollbars.h"
#include "SymbolIconPainter.h"
#include "ThemedTextFieldStyle.h"
#include "text/ColorHelpers.h"
#include "theme/FocusRingColor.h"
#include "theme/KeyboardFocusVisibility.h"
#include "theme/TextFieldWell.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>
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

// What `draw` paints over `rect`, alone on a transparent picture of its size.
template <typename Draw>
QImage drawnAlone(const QRect &rect, Draw draw)
{
    QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.translate(-rect.topLeft());
        draw(painter);
    }
    return image;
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

// A field without a frame of its own (a search field, a time in a settings row) is ringed along its
// edge, unless the well it lies in shows its focus. A line edit inside a spin box or a combo box is
// part of that control, which rings itself.
void paintFramelessRing(QPainter &painter, const QStyleOption &option, const QWidget *widget)
{
    if (!widget || !showsRing(option) || FocusRing::isShownByWell(*widget))
        return;
    if (const QWidget *parent = widget->parentWidget();
        qobject_cast<const QAbstractSpinBox *>(parent) || qobject_cast<const QComboBox *>(parent))
        return;
    // Fusion fills a frameless field's base inside its outermost pixels, where the ring lies.
    FocusRing::paint(painter, QRectF(option.rect), standardCornerRadius, option.palette.color(QPalette::Link),
                     FocusRing::surfaceOf(*widget));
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
        if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option)) {
            if (frame->lineWidth > 0) {
                const QStyleOptionFrame plain = *withoutFocus<QStyleOptionFrame>(option);
                QProxyStyle::drawPrimitive(element, &plain, painter, widget);
                paintFieldRing(*painter, *option, widget, standardCornerRadius);
            } else {
                QProxyStyle::drawPrimitive(element, option, painter, widget);
                paintFramelessRing(*painter, *option, widget);
            }
            return;
        }
    }
    if (element == PE_PanelButtonCommand) {
        if (auto plain = withoutFocus<QStyleOptionButton>(option)) {
            const bool isDefault =
                (plain->features & QStyleOptionButton::DefaultButton) && (plain->state & State_Enabled);
            plain->features &= ~QStyleOptionButton::DefaultButton;
            QProxyStyle::drawPrimitive(element, &*plain, painter, widget);
            if (isDefault)
                paintDefaultOutline(*painter, *plain, widget);
            return;
        }
    }
    if (element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton) {
        if (const auto plain = withoutFocus<QStyleOptionButton>(option)) {
            QProxyStyle::drawPrimitive(element, &*plain, painter, widget);
            return;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ThemeStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    const auto *button = element == CE_PushButton ? qstyleoption_cast<const QStyleOptionButton *>(option) : nullptr;
    if (!button) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // Fusion outlines a focused button only in a window where Tab moved the focus, so a button
    // focused as its window opens shows nothing: the themed ring follows the keyboard everywhere
    // instead, just inside the button's outline, over its face.
    QStyleOptionButton plain = *button;
    plain.state &= ~State_KeyboardFocusChange;
    QProxyStyle::drawControl(element, &plain, painter, widget);
    if ((button->state & State_HasFocus) && KeyboardFocusVisibility::shared().isVisible())
        paintButtonRing(*painter, plain, widget);
}

void ThemeStyle::paintButtonRing(QPainter &painter, const QStyleOptionButton &button, const QWidget *widget) const
{
    // The face is a gradient from top to bottom: each row of the ring is chosen against the face
    // as drawn on that row.
    const QRect rect = button.rect;
    const QImage face = drawnAlone(
        rect, [&](QPainter &facePainter) { QProxyStyle::drawControl(CE_PushButton, &button, &facePainter, widget); });
    const QColor under = widget ? FocusRing::surfaceOf(*widget) : button.palette.color(QPalette::Window);
    // The ring lies on the first pixels inside the outline.
    constexpr int inset = 1;
    const QRectF ring = QRectF(rect).adjusted(inset, inset, -inset, -inset);
    const int bottom = rect.height() - 1 - inset;
    QList<FocusRing::RingPart> parts;
    for (int y = inset; y <= bottom; ++y) {
        // Along the top and bottom edges the ring crosses the face's middle; elsewhere its sides.
        const int x = y == inset || y == bottom ? rect.width() / 2 : inset;
        parts.append({QRectF(rect.left(), rect.top() + y, rect.width(), 1), button.palette.color(QPalette::Link),
                      composited(face.pixelColor(x, y), under)});
    }
    FocusRing::paintAcross(painter, ring, standardCornerRadius - inset, parts);
}

void ThemeStyle::paintSpinBoxRing(QPainter &painter, const QStyleOptionSpinBox &plain, const QWidget *widget) const
{
    // Just inside the frame the ring crosses what Fusion draws there: the field, its outline where
    // a short box squeezes it, the face of the arrows on the right. Each pixel row of the sides,
    // and each run of one colour along the top and bottom, is chosen against what lies under it.
    const QRect rect = plain.rect;
    const QImage drawn = drawnAlone(rect, [&](QPainter &controlPainter) {
        QProxyStyle::drawComplexControl(CC_SpinBox, &plain, &controlPainter, widget);
    });
    const QColor around = widget ? FocusRing::surfaceOf(*widget) : plain.palette.color(QPalette::Window);
    const QColor color = plain.palette.color(QPalette::Link);
    const auto under = [&](int x, int y) { return composited(drawn.pixelColor(x, y), around); };
    constexpr int inset = 1;
    const int right = rect.width() - 1 - inset;
    const int bottom = rect.height() - 1 - inset;
    const int middle = rect.width() / 2;
    QList<FocusRing::RingPart> parts;
    for (const int y : {inset, bottom}) {
        // The top and bottom rows cover the ring's corners as well: the rows above and below.
        const int from = y == inset ? 0 : y;
        const int height = y == inset ? inset + 1 : rect.height() - y;
        for (int x = 0; x < rect.width();) {
            const int column = std::clamp(x, inset, right);
            const QColor surface = under(column, y);
            int end = x + 1;
            while (end < rect.width() && under(std::clamp(end, inset, right), y) == surface)
                ++end;
            parts.append({QRectF(rect.left() + x, rect.top() + from, end - x, height), color, surface});
            x = end;
        }
    }
    for (int y = inset + 1; y < bottom; ++y) {
        parts.append({QRectF(rect.left(), rect.top() + y, middle, 1), color, under(inset, y)});
        parts.append({QRectF(rect.left() + middle, rect.top() + y, rect.width() - middle, 1), color, under(right, y)});
    }
    constexpr double frame = 1;
    FocusRing::paintAcross(painter, QRectF(rect).adjusted(frame, frame, -frame, -frame), standardCornerRadius - frame,
                           parts);
}

void ThemeStyle::paintDefaultOutline(QPainter &painter, const QStyleOptionButton &plain, const QWidget *widget) const
{
    // Fusion marks the button Return presses with a tenth of the highlight over its face and an
    // outline a shade darker than the usual one: when the focus takes that mark from button to
    // button (an alert's buttons), the change is one the eye hardly sees. The mark is the outline
    // alone, in the readable accent as far as it stands out from the usual outline it replaces and
    // from what lies around the button.
    const QRect rect = plain.rect;
    const QImage face = drawnAlone(rect, [&](QPainter &facePainter) {
        QProxyStyle::drawPrimitive(PE_PanelButtonCommand, &plain, &facePainter, widget);
    });
    const QColor around = widget ? FocusRing::surfaceOf(*widget) : plain.palette.color(QPalette::Window);
    // The outline's first row, where it crosses the face's middle.
    int top = 0;
    while (top < face.height() - 1 && face.pixelColor(rect.width() / 2, top).alpha() == 0)
        ++top;
    const QColor usual = composited(face.pixelColor(rect.width() / 2, top), around);
    const QColor mark =
        FocusRingColor::solidOn(FocusRingColor::solidOn(plain.palette.color(QPalette::Link), usual), around);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(mark, FocusRing::lineWidth));
    painter.setBrush(Qt::NoBrush);
    const QRectF outline = QRectF(rect).adjusted(0.5, top + 0.5, -0.5, -0.5);
    painter.drawRoundedRect(outline, standardCornerRadius - 1, standardCornerRadius - 1);
    painter.restore();
}

void ThemeStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                    const QWidget *widget) const
{
    if (control == CC_SpinBox) {
        if (const auto plain = withoutFocus<QStyleOptionSpinBox>(option)) {
            QProxyStyle::drawComplexControl(control, &*plain, painter, widget);
            if (plain->frame && showsRing(*option))
                paintSpinBoxRing(*painter, *plain, widget);
            else if (!plain->frame)
                paintFramelessRing(*painter, *option, widget);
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
