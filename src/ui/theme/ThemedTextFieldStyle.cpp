/*
 * Draws and measures marked line edits as flat wells. apply sets a dynamic property; wellOf tests
 * it and resolves the theme at each call. The three style functions return false or nothing when
 * there is no well, so the caller can fall back on its own field.
 */
#include "ThemedTextFieldStyle.h"

#include "ThemeRoot.h"
#include "theme/TextFieldWell.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <cmath>

namespace {

const char *const themedProperty = "tickwellThemedTextField";

// QLineEdit keeps this much room beside and above its text of its own.
constexpr int lineEditHorizontalMargin = 2;
constexpr int lineEditVerticalMargin = 1;

std::optional<TextFieldWell> wellOf(const QWidget *widget)
{
    if (!ThemedTextFieldStyle::isApplied(widget))
        return std::nullopt;
    const Theme theme = themeOf(widget);
    return TextFieldWell::resolve(theme, theme.scheme());
}

QMargins paddingMargins()
{
    // QLineEdit adds its own margins inside the contents rectangle, so they are taken off here: a
    // padding of 8 by 6 px leaves 6 and 5.
    const int horizontal = int(TextFieldWell::horizontalPadding) - lineEditHorizontalMargin;
    const int vertical = int(TextFieldWell::verticalPadding) - lineEditVerticalMargin;
    return {horizontal, vertical, horizontal, vertical};
}

} // namespace

void ThemedTextFieldStyle::apply(QLineEdit *edit)
{
    edit->setProperty(themedProperty, true);
    edit->updateGeometry();
    edit->update();
}

bool ThemedTextFieldStyle::isApplied(const QWidget *widget)
{
    return widget && widget->property(themedProperty).toBool();
}

bool ThemedTextFieldStyle::drawPanel(const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    const auto well = wellOf(widget);
    if (!well)
        return false;
    // The pen is centred on the path, so path and radius move in by half the border; the stroke's
    // outer edge then follows the full rectangle and corner radius.
    const double inset = TextFieldWell::borderWidth / 2;
    const QRectF edge = QRectF(option->rect).adjusted(inset, inset, -inset, -inset);
    const double radius = TextFieldWell::cornerRadius - inset;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(well->border, TextFieldWell::borderWidth));
    painter->setBrush(well->fill);
    painter->drawRoundedRect(edge, radius, radius);
    painter->restore();
    return true;
}

std::optional<QRect> ThemedTextFieldStyle::contentsRect(const QStyleOption *option, const QWidget *widget)
{
    if (!wellOf(widget))
        return std::nullopt;
    return option->rect.marginsRemoved(paddingMargins());
}

std::optional<QSize> ThemedTextFieldStyle::sizeFromContents(const QSize &contents, const QWidget *widget)
{
    if (!wellOf(widget))
        return std::nullopt;
    // Must add the same margins contentsRect removes, or the text would not fit.
    const QMargins padding = paddingMargins();
    return contents.grownBy(padding);
}
