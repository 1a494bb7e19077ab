/*
 * Paints the ring into a transparent image in layers: track first, then the progress arc over it,
 * then the dot while running. All drawing uses logical pixels, and the image's device pixel ratio
 * scales them.
 */
#include "MenuBarRing.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

QColor trackColor()
{
    QColor grey(142, 142, 147);
    grey.setAlphaF(0.45f);
    return grey;
}

} // namespace

QImage MenuBarRing::render(double scale) const
{
    // At scale 1.5 the image is 33 pixels wide.
    const int side = int(std::lround(iconSize * scale));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // Has to be set before the painter is opened, so that its coordinates are logical.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = (iconSize - ringSize) / 2;
    const QRectF circle(inset, inset, ringSize, ringSize);

    painter.setPen(QPen(trackColor(), lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawEllipse(circle);

    const double drawn = std::clamp(progress, 0.0, 1.0);
    if (drawn > 0) {
        // The negative span turns clockwise: progress 0.25 gives -1440, a quarter turn ending at
        // three o'clock.
        painter.setPen(QPen(color, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
        // Qt's angles run counter-clockwise from three o'clock, in sixteenths of a degree.
        painter.drawArc(circle, 90 * 16, -int(std::lround(drawn * 360 * 16)));
    }
    if (running) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(circle.center(), dotDiameter / 2, dotDiameter / 2);
    }
    return image;
}
