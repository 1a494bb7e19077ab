#pragma once

#include <QRect>
#include <QSize>
#include <optional>

class QLineEdit;
class QPainter;
class QStyleOption;
class QWidget;

// The text fields of the application's forms: under a custom theme a flat well in the theme's
// field colours with the text padded 8 × 6 px (theme/TextFieldWell), under the native theme
// Fusion's own field. ThemeStyle draws and sizes the fields `apply` marks, from the theme of
// their root at the time, so a theme change needs nothing more.
namespace ThemedTextFieldStyle {

void apply(QLineEdit *edit);
bool isApplied(const QWidget *widget);

// ThemeStyle's parts. Each answers only for a marked line edit under a custom theme.
bool drawPanel(const QStyleOption *option, QPainter *painter, const QWidget *widget);
std::optional<QRect> contentsRect(const QStyleOption *option, const QWidget *widget);
std::optional<QSize> sizeFromContents(const QSize &contents, const QWidget *widget);

} // namespace ThemedTextFieldStyle
