#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QWidget;

// The one focus ring of the application's controls: 1 px inside the control's shape at 0.7
// opacity, shown only while the control has focus and the keyboard is in use
// (theme/KeyboardFocusVisibility).
namespace FocusRing {

constexpr double opacity = 0.7;
constexpr double lineWidth = 1;

bool isShown(const QWidget &widget);
// Strokes the inside of the rounded rectangle; a radius of half the smaller side gives a circle.
void paint(QPainter &painter, const QRectF &rect, double cornerRadius, const QColor &color);
// From now on a change of keyboard use repaints the focused widget, and only it. Once per process.
void installRepaint();

} // namespace FocusRing
