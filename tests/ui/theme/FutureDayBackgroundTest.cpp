#include "TestRegistry.h"
#include "ui/theme/FutureDayBackground.h"

#include <QImage>
#include <QPainter>
#include <QTest>

class FutureDayBackgroundTest : public QObject
{
    Q_OBJECT

private slots:
    void aSquareOfOneStepHoldsThreeLines()
    {
        const auto lines = FutureDayBackground::lines(QSizeF(14, 14));
        QCOMPARE(lines.size(), qsizetype(3));
        QCOMPARE(lines[0], QLineF(-14, 14, 0, 0));
        QCOMPARE(lines[1], QLineF(0, 14, 14, 0));
        QCOMPARE(lines[2], QLineF(14, 14, 28, 0));
    }

    void linesRiseAt45DegreesAndCoverTheWidth()
    {
        const auto lines = FutureDayBackground::lines(QSizeF(100, 30));
        QCOMPARE(lines.first().p2(), QPointF(0, 0));
        QVERIFY(lines.last().x1() <= 100 && lines.last().x1() + 14 > 100);
        for (const QLineF &line : lines)
            QCOMPARE(line.dx(), -line.dy());
    }

    void aFlatAreaHasOnlyLinesOfZeroLength()
    {
        const auto lines = FutureDayBackground::lines(QSizeF(30, 0));
        QCOMPARE(lines.size(), qsizetype(3));
        for (const QLineF &line : lines)
            QCOMPARE(line.length(), 0.0);
    }

    void paintsOnlyInsideItsRect()
    {
        QImage image(60, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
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
