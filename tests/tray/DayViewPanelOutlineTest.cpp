#include "TestRegistry.h"
#include "tray/DayViewPanelOutline.h"

#include <QTest>

class DayViewPanelOutlineTest : public QObject
{
    Q_OBJECT

private slots:
    // Where the pointer's base meets the body, just above the body.
    void pointerBase_data()
    {
        QTest::addColumn<double>("tip");
        QTest::addColumn<double>("baseLeft");
        QTest::addColumn<double>("baseRight");
        QTest::newRow("centred") << 190.0 << 180.0 << 200.0;
        QTest::newRow("apex at the left edge") << 0.0 << 16.0 << 36.0;
        QTest::newRow("apex at the right edge") << 380.0 << 344.0 << 364.0;
    }
    void pointerBase()
    {
        QFETCH(double, tip);
        QFETCH(double, baseLeft);
        QFETCH(double, baseRight);
        const QPainterPath path = DayViewPanelOutline::outline(QRectF(0, 0, 380, 710), tip);
        QVERIFY(path.contains(QPointF(baseLeft + 1, 9.9)));
        QVERIFY(path.contains(QPointF(baseRight - 1, 9.9)));
        QVERIFY(!path.contains(QPointF(baseLeft - 1, 9.9)));
        QVERIFY(!path.contains(QPointF(baseRight + 1, 9.9)));
        QVERIFY(path.contains(QPointF(190, 400)));
    }

    void withoutPointerTheBodyFillsTheRectangle()
    {
        const QPainterPath path = DayViewPanelOutline::outline(QRectF(0, 0, 380, 500), std::nullopt);
        QVERIFY(path.contains(QPointF(190, 2)));
        QCOMPARE(DayViewPanelOutline::contentHeight(500, false), 500.0);
        QCOMPARE(DayViewPanelOutline::contentHeight(500, true), 490.0);
        QCOMPARE(DayViewPanelOutline::contentHeight(6, true), 0.0);
    }
};

TICKWELL_TEST(DayViewPanelOutlineTest)
#include "DayViewPanelOutlineTest.moc"
