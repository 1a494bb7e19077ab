/*
 * Checks that the symbol icons are present as SVG resources and that they are drawn in the
 * requested colour, at the requested size and at the resolution of the target. Most tests ask
 * SymbolIconPainter for a pixmap and inspect its pixels. The resolution test instead renders a
 * small widget into a larger image and compares that with an icon rasterised directly at the final
 * size, so any scaling of a smaller bitmap shows up as a difference.
 */
#include "TestRegistry.h"
#include "theme/SymbolIcons.h"
#include "ui/theme/SymbolIconPainter.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

namespace {

// The 12 by 12 symbol at (2, 2) leaves a margin of 2 on all sides of the 16 by 16 widget. Whole
// numbers keep it on pixel boundaries when enlarged: at 3x it starts at (6, 6) and is 36 pixels
// wide.
constexpr QSize symbolWidgetSize(16, 16);
constexpr QPoint symbolOrigin(2, 2);
constexpr QSizeF symbolSize(12, 12);

// One symbol on white, drawn as a view draws it in its paint event.
class SymbolWidget : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        SymbolIconPainter::paint(painter, QRectF(symbolOrigin, symbolSize), QStringLiteral("trash"), Qt::black);
    }
};

} // namespace

class SymbolIconPainterTest : public QObject
{
    Q_OBJECT

private slots:
    void everyIconIsEmbedded()
    {
        for (const SymbolIcon &icon : SymbolIcons::all()) {
            QFile file(icon.resourcePath());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(icon.symbol));
            QVERIFY2(file.readAll().contains("<svg"), qPrintable(icon.symbol));
        }
    }

    void drawsTinted()
    {
        const QColor tint(200, 30, 40);
        // The size is in logical pixels and the last argument is the pixel ratio, so 20 by 20 at 2
        // gives an image of 40 by 40.
        const QImage image = SymbolIconPainter::pixmap(QStringLiteral("trash"), QSizeF(20, 20), tint, 2).toImage();
        QCOMPARE(image.size(), QSize(40, 40));
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Smoothed edges are partly transparent and their colour can be off by rounding,
                // so only fully opaque pixels are held to the exact tint.
                if (pixel.alpha() == 255) {
                    ++opaque;
                    QCOMPARE(pixel.rgb(), tint.rgb());
                }
            }
        }
        // The two bounds, 40 and 800 of the 1600 pixels, rule out both an almost empty image and a
        // solid tinted square.
        QVERIFY(opaque > 40);
        QVERIFY(opaque < 40 * 40 / 2);
    }

    void solidIconsAreFilled()
    {
        // Counts the pixels that are more than about half opaque, so that faint edge pixels do not
        // add to either symbol.
        auto coverage = [](const QString &symbol) {
            const QImage image = SymbolIconPainter::pixmap(symbol, QSizeF(24, 24), Qt::black, 1).toImage();
            int covered = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    covered += image.pixelColor(x, y).alpha() > 128;
            return covered;
        };
        QVERIFY(coverage(QStringLiteral("circle.fill")) > 2 * coverage(QStringLiteral("circle")));
    }

    // A widget drawn into a larger picture (a HiDPI target, a zoomed copy) gets its symbols
    // rasterised at the picture's pixels, as sharp as the icon drawn there at that size.
    void drawsAtThePixelsOfTheTarget_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("byRatio");
        QTest::newRow("image at 2x") << 2 << true;
        QTest::newRow("image at 3x") << 3 << true;
        QTest::newRow("painter scaled 3x") << 3 << false;
    }

    void drawsAtThePixelsOfTheTarget()
    {
        QFETCH(int, scale);
        QFETCH(bool, byRatio);
        SymbolWidget widget;
        widget.resize(symbolWidgetSize);
        QImage rendered(symbolWidgetSize * scale, QImage::Format_RGB32);
        // With a ratio set, the painter works in logical units and the 16 by 16 widget fills the
        // image unaided. Otherwise the ratio stays 1 and the painter's own scale enlarges the
        // widget.
        rendered.setDevicePixelRatio(byRatio ? scale : 1);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // ratio is changed below.
            QPainter painter(&rendered);
            if (!byRatio)
                painter.scale(scale, scale);
            widget.render(&painter);
        }
        rendered.setDevicePixelRatio(1);

        QImage sharp(symbolWidgetSize * scale, QImage::Format_RGB32);
        sharp.fill(Qt::white);
        QPixmap icon = SymbolIconPainter::pixmap(QStringLiteral("trash"), symbolSize, Qt::black, scale);
        // At ratio 1 the icon is copied pixel for pixel: at 3x its 36 by 36 pixels go to (6, 6)
        // with no resampling.
        icon.setDevicePixelRatio(1);
        QPainter(&sharp).drawPixmap(symbolOrigin * scale, icon);
        QCOMPARE(rendered, sharp);
    }

    void unknownSymbolDrawsNothing()
    {
        QVERIFY(SymbolIconPainter::pixmap(QStringLiteral("no.such.symbol"), QSizeF(16, 16), Qt::red, 1).isNull());
    }
};

TICKWELL_TEST(SymbolIconPainterTest)
#include "SymbolIconPainterTest.moc"
