/*
 * Paints the wash into a rectangle within a larger transparent image and reads the alpha back:
 * none at two points outside, some at each pixel inside.
 */
#include "TestRegistry.h"
#include "ui/theme/FutureDayBackground.h"

#include <QImage>
#include <QPainter>
#include <QTest>

class FutureDayBackgroundTest : public QObject
{
    Q_OBJECT

private slots:
    void paintsOnlyInsideItsRect()
    {
        QImage image(60, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The painter has a block of its own so that it is done with the image before the
            // pixels are read.
            QPainter painter(&image);
            FutureDayBackground::paint(painter, QRectF(20, 10, 30, 20), Qt::black);
        }
        QCOMPARE(qAlpha(image.pixel(5, 5)), 0);
        QCOMPARE(qAlpha(image.pixel(55, 35)), 0);
        int marked = 0;
        for (int y = 10; y < 30; ++y) {
            for (int x = 20; x < 50; ++x)
                marked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
        QCOMPARE(marked, 30 * 20); // the wash covers it all
    }
};

TICKWELL_TEST(FutureDayBackgroundTest)
#include "FutureDayBackgroundTest.moc"
