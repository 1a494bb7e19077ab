/*
 * Provides the measuring and drawing helpers shared by the onboarding pictures. Text is measured
 * and drawn with the same fonts and wrapping flags, so a height computed by headingHeight fits
 * what drawHeading paints at the same width and spacing. The functions that paint save the painter
 * first and restore it afterwards, leaving the caller's pen, brush and font as they were.
 */
#include "OnboardingPainting.h"

#include "theme/SemanticColors.h"
#include "theme/Theme.h"
#include "ui/theme/ThemeFonts.h"
#include "ui/theme/ThemeRoot.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace OnboardingPainting {

namespace {

constexpr int shadowLayers = 6;

QFont titleFont(const QWidget *widget)
{
    return themeFont(widget, TextStyle::body, FontWeight::semibold);
}

QFont descriptionFont(const QWidget *widget)
{
    return themeFont(widget, TextStyle::callout);
}

} // namespace

double symbolSize(const QWidget *widget, TextStyle style)
{
    // Scales with the text style's actual pixel size and rounds to whole pixels: 13 gives 14.3, so
    // 14.
    return std::round(QFontInfo(themeFont(widget, style)).pixelSize() * 1.1);
}

double wrappedHeight(const QFont &font, const QString &text, double width)
{
    // Zero for empty text is what lets headingHeight leave out the spacing as well.
    if (text.isEmpty())
        return 0;
    // The height of 10000 is just a generous limit; the width is what forces the wrapping.
    return QFontMetricsF(font)
        .boundingRect(QRectF(0, 0, width, 10000), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text)
        .height();
}

double headingHeight(const QWidget *widget, const QString &title, const QString &description, double width,
                     double spacing)
{
    const double titleHeight = wrappedHeight(titleFont(widget), title, width);
    const double descriptionHeight = wrappedHeight(descriptionFont(widget), description, width);
    // A title 20 high, a description 32 high and a spacing of 6 make 58. Without a description the
    // result is 20, with no gap left below the title.
    return titleHeight + (descriptionHeight > 0 ? spacing + descriptionHeight : 0);
}

void drawHeading(QPainter &painter, const QWidget *widget, const QRectF &rect, const QString &title,
                 const QString &description, double spacing)
{
    const ColorScheme scheme = themeOf(widget).scheme();
    const QFont titleFace = titleFont(widget);
    // Measured again here because the description starts right below the wrapped title, however
    // many lines that takes.
    const double titleHeight = wrappedHeight(titleFace, title, rect.width());
    painter.save();
    painter.setFont(titleFace);
    painter.setPen(SemanticColors::of(scheme).label);
    painter.drawText(QRectF(rect.left(), rect.top(), rect.width(), titleHeight),
                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, title);
    painter.setFont(descriptionFont(widget));
    painter.setPen(SemanticColors::of(scheme).secondaryLabel);
    // The description gets what is left of the rectangle: from a height of 58, a title of 20 and a
    // spacing of 6 leave 32.
    painter.drawText(QRectF(rect.left(), rect.top() + titleHeight + spacing, rect.width(),
                            rect.height() - titleHeight - spacing),
                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, description);
    painter.restore();
}

void fillCard(QPainter &painter, const QRectF &rect, double radius, const QColor &fill, const QColor &border,
              double lineWidth)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, radius, radius);
    if (lineWidth > 0 && border.alpha() > 0) {
        // A pen is centred on its path, so the path moves in by half the line width to keep the
        // border inside the card. With width 2 and radius 10 the inset is 1 and the path's radius
        // 9, and the outer edge of the stroke lines up with the fill.
        const double inset = lineWidth / 2;
        painter.setPen(QPen(border, lineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    }
    painter.restore();
}

QFont fontOfSize(const Theme &theme, double size, FontWeight weight)
{
    return ThemeFonts::toQFont(theme.fontOfSize(size, weight));
}

void dropShadow(QPainter &painter, const QRectF &rect, double radius, double opacity, double blur, double offsetY)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    // Layers that grow outward and fade: a blur without an image filter.
    for (int layer = shadowLayers; layer >= 1; --layer) {
        // The outermost layer spreads by half the blur and the innermost by a sixth of that: a
        // blur of 12 gives 6 down to 1. The multiplication comes first and is done in double, so
        // the integer layer numbers lose nothing in the division.
        const double spread = blur * layer / shadowLayers / 2;
        QColor color(Qt::black);
        // Each layer gets an equal share, and the overlap builds up the darkness. An opacity of
        // 0.3 gives 0.05 a layer; where all six overlap the result is 1 - 0.95^6, about 0.26,
        // fading outward as fewer layers cover the spot.
        color.setAlphaF(float(opacity / shadowLayers));
        painter.setBrush(color);
        painter.drawRoundedRect(rect.translated(0, offsetY).adjusted(-spread, -spread, spread, spread),
                                radius + spread, radius + spread);
    }
    painter.restore();
}

QColor pictureWindowColor(const Theme &theme)
{
    return theme.windowBackground();
}

} // namespace OnboardingPainting
