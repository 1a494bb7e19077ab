/*
 * Checks how children of given sizes flow left to right and wrap into rows, through one call that
 * measures and one that places. Both take the same sizes and spacing, and the measured height
 * becomes the bounds for placing, so the two have to break rows at the same children. The spacing
 * of 6 applies between neighbours and between rows.
 */
#include "TestRegistry.h"
#include "settings/FlowRows.h"

#include <QTest>

namespace {

const QList<QSize> example{{40, 20}, {40, 24}, {30, 20}};

} // namespace

class FlowRowsTest : public QObject
{
    Q_OBJECT

private slots:
    void wrapsLikeWordsInAParagraph()
    {
        // The third child would end at 122, so it wraps. The first row is as high as its tallest
        // child, which puts the second at 24 + 6 = 30 and the total at 30 + 20 = 50.
        QCOMPARE(FlowRows::sizeThatFits(example, 6, 100), QSize(100, 50));
        QCOMPARE(FlowRows::place(example, 6, QRect(0, 0, 100, 50)),
                 (QList<QRect>{{0, 0, 40, 20}, {46, 0, 40, 24}, {0, 30, 30, 20}}));
    }

    void withoutAWidthFormsOneRow() { QCOMPARE(FlowRows::sizeThatFits(example, 6, std::nullopt), QSize(122, 24)); }

    void anExactFitStaysAndOnePointMoreWraps_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<QRect>>("frames");
        QTest::addColumn<QSize>("size");
        // 40 + 6 + 40 + 6 + 30 = 122.
        QTest::newRow("exact") << 122 << QList<QRect>{{0, 0, 40, 20}, {46, 0, 40, 24}, {92, 0, 30, 20}}
                               << QSize(122, 24);
        QTest::newRow("one short") << 121 << QList<QRect>{{0, 0, 40, 20}, {46, 0, 40, 24}, {0, 30, 30, 20}}
                                   << QSize(121, 50);
    }
    void anExactFitStaysAndOnePointMoreWraps()
    {
        QFETCH(int, width);
        QFETCH(QList<QRect>, frames);
        QFETCH(QSize, size);
        QCOMPARE(FlowRows::sizeThatFits(example, 6, width), size);
        QCOMPARE(FlowRows::place(example, 6, QRect(0, 0, width, size.height())), frames);
    }

    void anOversizeFirstChildSticksOut()
    {
        const QList<QSize> sizes{{150, 20}, {30, 10}};
        // A row's first child is placed even if it is too wide, and the reported width stays 100,
        // not 150.
        QCOMPARE(FlowRows::sizeThatFits(sizes, 6, 100), QSize(100, 36));
        QCOMPARE(FlowRows::place(sizes, 6, QRect(0, 0, 100, 36)), (QList<QRect>{{0, 0, 150, 20}, {0, 26, 30, 10}}));
    }

    void noChildren()
    {
        QCOMPARE(FlowRows::sizeThatFits({}, 6, 80), QSize(80, 0));
        // Without children there is no gap to subtract: the width is 0, not -6.
        QCOMPARE(FlowRows::sizeThatFits({}, 6, std::nullopt), QSize(0, 0));
        QCOMPARE(FlowRows::sizeThatFits({}, 0, std::nullopt), QSize(0, 0));
        QVERIFY(FlowRows::place({}, 6, QRect(0, 0, 80, 0)).isEmpty());
    }

    void rowsStartAtTheBoundsOrigin()
    {
        QCOMPARE(FlowRows::place(example, 6, QRect(10, 7, 100, 50)),
                 (QList<QRect>{{10, 7, 40, 20}, {56, 7, 40, 24}, {10, 37, 30, 20}}));
    }
};

TICKWELL_TEST(FlowRowsTest)
#include "FlowRowsTest.moc"
