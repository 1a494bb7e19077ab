/*
 * Checks the panel's outline by flattening its path into polygons and reading coordinates from
 * them. The helpers pick out the pointer's figure and the two ends of its base at y = 10, where
 * the strip for the pointer ends and the body begins. The tests cover a pointer in the middle and
 * at both edges, a window no higher than the strip, a narrow one, and the body alone.
 */
#include "TestRegistry.h"
#include "tray/DayViewPanelOutline.h"

#include <QTest>

namespace {

// The pointer's figure: the second subpath of the outline (the body comes first when it has room).
QPolygonF pointerOf(const QPainterPath &path)
{
    // Taking the last figure works with and without a body: the pointer comes second after the
    // body, or stands alone.
    const QList<QPolygonF> figures = path.toSubpathPolygons();
    return figures.isEmpty() ? QPolygonF() : figures.last();
}

double bottomMostLeft(const QPolygonF &figure)
{
    // If no point lies on the base line this start value is returned, so the comparison in the
    // test fails.
    double x = 1e9;
    for (const QPointF &point : figure) {
        if (qFuzzyCompare(point.y(), 10.0))
            x = std::min(x, point.x());
    }
    return x;
}

double bottomMostRight(const QPolygonF &figure)
{
    double x = -1e9;
    for (const QPointF &point : figure) {
        if (qFuzzyCompare(point.y(), 10.0))
            x = std::max(x, point.x());
    }
    return x;
}

} // namespace

// The speech-bubble outline of the day panel.
class DayViewPanelOutlineTest : public QObject
{
    Q_OBJECT

private slots:
    void pointerBase_data()
    {
        QTest::addColumn<double>("tipX");
        QTest::addColumn<double>("baseLeft");
        QTest::addColumn<double>("baseRight");
        QTest::newRow("centred") << 190.0 << 180.0 << 200.0;
        // The base is 20 wide and its centre stays at least 26 from either side: 26 gives 16 to
        // 36, and 380 - 26 = 354 gives 344 to 364. The tip itself still aims at the edge.
        QTest::newRow("apex at the left edge") << 0.0 << 16.0 << 36.0;
        QTest::newRow("apex at the right edge") << 380.0 << 344.0 << 364.0;
    }

    void pointerBase()
    {
        QFETCH(double, tipX);
        QFETCH(double, baseLeft);
        QFETCH(double, baseRight);
        const QPainterPath path = dayViewPanelOutline(QRectF(0, 0, 380, 710), tipX);
        const QPolygonF pointer = pointerOf(path);
        QCOMPARE(bottomMostLeft(pointer), baseLeft);
        QCOMPARE(bottomMostRight(pointer), baseRight);
        // The apex is rounded off just below the strip's top, within the corner radius of `tipX`.
        const QRectF bounds = pointer.boundingRect();
        QVERIFY2(bounds.top() >= 0 && bounds.top() < 2.0, qPrintable(QString::number(bounds.top())));
        // y grows downwards, so the apex is the point with the smallest y; of several equally high
        // points the first counts.
        double topX = 0;
        double topY = 1e9;
        for (const QPointF &point : pointer) {
            if (point.y() < topY) {
                topY = point.y();
                topX = point.x();
            }
        }
        QVERIFY2(std::abs(topX - tipX) <= DayViewPanelOutline::apexRadius, qPrintable(QString::number(topX)));
        // The body starts under the strip and fills the rest.
        QCOMPARE(path.boundingRect().bottom(), 710.0);
        QVERIFY(path.contains(QPointF(190, 360)));
        // The body's corner is at (0, 10); a point 2 in from both sides falls in the part cut away
        // by the rounding.
        QVERIFY(!path.contains(QPointF(2, 12)));
    }

    void lowWindowIsThePointerAlone()
    {
        const QPainterPath path = dayViewPanelOutline(QRectF(0, 0, 380, 10), 190);
        QCOMPARE(path.toSubpathPolygons().size(), 1);
        QCOMPARE(path.boundingRect().bottom(), 10.0);
    }

    // In a width of 40 the two limits cross, 26 from the left and 40 - 26 = 14 from the right; the
    // right one wins.
    void narrowWindowKeepsTheBaseAtItsInset() { QCOMPARE(DayViewPanelOutline::baseCentre(40, 20), 14.0); }

    void withoutPointerTheBodyFillsTheRectangle()
    {
        const QPainterPath body = DayViewPanelOutline::body(QRectF(0, 0, 380, 710));
        QCOMPARE(body.boundingRect(), QRectF(0, 0, 380, 710));
        // Without a pointer no strip is left free, so a point 2 below the top is already inside.
        QVERIFY(body.contains(QPointF(190, 2)));
        QVERIFY(!body.contains(QPointF(1, 1)));
    }
};

TICKWELL_TEST(DayViewPanelOutlineTest)
#include "DayViewPanelOutlineTest.moc"
