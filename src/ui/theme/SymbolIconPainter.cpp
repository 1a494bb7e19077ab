#include "SymbolIconPainter.h"

#include "theme/SymbolIcons.h"

#include <QFile>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

namespace {

QByteArray svgOf(const SymbolIcon &icon)
{
    QFile file(icon.resourcePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = file.readAll();
    if (icon.solid)
        svg.replace("fill=\"none\"", "fill=\"currentColor\"");
    return svg;
}

// Device pixels per unit of the painter's coordinates. The device's own ratio is not enough: a
// widget rendered into an image of another ratio reports its screen's while its painter fills the
// image's pixels.
qreal pixelsPerUnit(const QPainter &painter)
{
    const QTransform transform = painter.deviceTransform();
    return std::max(1.0, std::max(std::hypot(transform.m11(), transform.m12()),
                                  std::hypot(transform.m21(), transform.m22())));
}

} // namespace

QPixmap SymbolIconPainter::pixmap(const QString &symbol, const QSizeF &size, const QColor &tint, qreal devicePixelRatio)
{
    const auto icon = SymbolIcons::lookup(symbol);
    if (!icon || size.isEmpty())
        return {};
    // Rows draw the same few symbols over and over: parse and render each look once.
    const QString key = QStringLiteral("symbol:%1:%2x%3:%4:%5")
                            .arg(symbol)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(tint.rgba(), 0, 16)
                            .arg(devicePixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    const QSize pixels(int(std::ceil(size.width() * devicePixelRatio)),
                       int(std::ceil(size.height() * devicePixelRatio)));
    QPixmap image(pixels);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(QPointF(0, 0), size);
    QSvgRenderer renderer(svgOf(*icon));
    if (renderer.isValid()) {
        renderer.render(&painter, area);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        const double side = std::min(size.width(), size.height()) / 3;
        painter.drawEllipse(area.center(), side / 2, side / 2);
    }
    // Keep the drawn shape, take the colour of the tint.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(area, tint);
    painter.end();
    QPixmapCache::insert(key, image);
    return image;
}

bool SymbolIconPainter::paint(QPainter &painter, const QRectF &rect, const QString &symbol, const QColor &tint)
{
    const double side = std::min(rect.width(), rect.height());
    QRectF square(0, 0, side, side);
    square.moveCenter(rect.center());
    const QPixmap image = pixmap(symbol, square.size(), tint, pixelsPerUnit(painter));
    if (image.isNull())
        return false;
    painter.drawPixmap(square.topLeft(), image);
    return true;
}
