#pragma once

#include "theme/TextStyle.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;
struct Theme;

// Drawing shared by the wizard's painted cards and pictures.
namespace OnboardingPainting {

// The side of a symbol drawn at a text style's size.
double symbolSize(const QWidget *widget, TextStyle style);
// A card's title (body semibold) over its description (callout, secondary), wrapped to `width`.
double headingHeight(const QWidget *widget, const QString &title, const QString &description, double width,
                     double spacing);
void drawHeading(QPainter &painter, const QWidget *widget, const QRectF &rect, const QString &title,
                 const QString &description, double spacing);
// Height of `text` wrapped to `width` in `font`.
double wrappedHeight(const QFont &font, const QString &text, double width);
// A rounded rectangle filled, with a border of `lineWidth` drawn inside its edge.
void fillCard(QPainter &painter, const QRectF &rect, double radius, const QColor &fill, const QColor &border,
              double lineWidth);
// The theme's font at an explicit size.
QFont fontOfSize(const Theme &theme, double size, FontWeight weight);
// A soft shadow under a rounded rectangle: `opacity` black spread over `blur`, moved down by `offsetY`.
void dropShadow(QPainter &painter, const QRectF &rect, double radius, double opacity, double blur, double offsetY);
// The window colour the pictures paint on: the near-black of a custom themed-dark theme, else the
// desktop's window colour.
QColor pictureWindowColor(const Theme &theme);

} // namespace OnboardingPainting
