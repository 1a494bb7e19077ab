#include "TestRegistry.h"
#include "editor/FavoriteBracket.h"

#include <QTest>

namespace {

// The path's points, subpath by subpath: "x,y x,y | x,y x,y".
QString points(const QPainterPath &path)
{
    QStringList subpaths;
    QStringList current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (element.isMoveTo() && !current.isEmpty()) {
            subpaths << current.join(u' ');
            current.clear();
        }
        current << QStringLiteral("%1,%2").arg(element.x).arg(element.y);
    }
    subpaths << current.join(u' ');
    return subpaths.join(QStringLiteral(" | "));
}

} // namespace

// The bracket between the picker's two fields and the favourite star.
class FavoriteBracketTest : public QObject
{
    Q_OBJECT

private slots:
    void shape_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two 28-point fields 8 apart")
            << QRectF(0, 0, 16, 64) << 8.0 << "0,14 5.6,14 5.6,50 0,50 | 5.6,32 16,32";
        QTest::newRow("height equal to the spacing")
            << QRectF(0, 0, 16, 8) << 8.0 << "0,0 5.6,0 5.6,8 0,8 | 5.6,4 16,4";
        QTest::newRow("lower than the spacing: not clamped")
            << QRectF(0, 0, 16, 4) << 8.0 << "0,-1 5.6,-1 5.6,5 0,5 | 5.6,2 16,2";
        // Every point on the left edge (a path drops segments that do not move).
        QTest::newRow("zero width") << QRectF(0, 0, 0, 64) << 8.0 << "0,14 0,50 | 0,32";
        QTest::newRow("placed rectangle")
            << QRectF(10, 20, 16, 64) << 8.0 << "10,34 15.6,34 15.6,70 10,70 | 15.6,52 26,52";
    }
    void shape()
    {
        QFETCH(QRectF, rect);
        QFETCH(double, spacing);
        QFETCH(QString, expected);
        QCOMPARE(points(favoriteBracketPath(rect, spacing)), expected);
    }
};

TICKWELL_TEST(FavoriteBracketTest)
#include "FavoriteBracketTest.moc"
