/*
 * Checks the path from a press on empty time to a stretched slot: the scale sets step and
 * tolerance, placeCreationSlot reserves one step in the free stretch under the press, and
 * extendCreationSlot grows it by the drag's height. Times are minutes since midnight. A
 * CreationSlot carries the slot and the free stretch around it, so the extension needs no list of
 * blocks.
 */
#include "TestData.h"
#include "TestRegistry.h"
#include "week/TimelineSlotSnapping.h"

#include <QTest>

using Slot = std::pair<double, double>;

// Step, tolerance, the slot a press reserves and its stretching by a drag.
class TimelineSlotSnappingTest : public QObject
{
    Q_OBJECT

private slots:
    // The tolerances agree with six points turned into minutes and capped at 7.5: 6 / 2 = 3, while
    // 6 / 0.7 = 8.6 gives 7.5. The step doubles to 30 at 0.6 without raising the cap.
    void stepAndTolerance_data()
    {
        QTest::addColumn<double>("ppm");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("tolerance");
        QTest::newRow("0.6") << 0.6 << 30.0 << 7.5;
        QTest::newRow("0.7") << 0.7 << 15.0 << 7.5;
        QTest::newRow("0.8") << 0.8 << 15.0 << 7.5;
        QTest::newRow("1") << 1.0 << 15.0 << 6.0;
        QTest::newRow("2") << 2.0 << 15.0 << 3.0;
    }
    void stepAndTolerance()
    {
        QFETCH(double, ppm);
        QCOMPARE(timelineGridStep(ppm), testData<double>("step"));
        QCOMPARE(timelineSnapTolerance(ppm), testData<double>("tolerance"));
    }

    // The window starts at 480 in each row. A press is floored, not rounded: 547 gives 540, so the
    // slot contains the pressed minute.
    void place_data()
    {
        QTest::addColumn<QList<Slot>>("occupied");
        QTest::addColumn<double>("c");
        QTest::addColumn<double>("upper");
        QTest::addColumn<double>("ppm");
        QTest::addColumn<bool>("placed");
        QTest::addColumn<Slot>("slot");
        const QList<Slot> twoBlocks{{420, 480}, {720, 780}};
        QTest::newRow("floored to the step") << twoBlocks << 547.0 << 1080.0 << 1.0 << true << Slot{540, 555};
        QTest::newRow("snaps to the lower edge") << twoBlocks << 484.0 << 1080.0 << 1.0 << true << Slot{480, 495};
        // 717 is 3 from the block at 720. The slot ends at that edge and starts a step earlier, at
        // 705, since starting at 720 would overlap the block.
        QTest::newRow("snaps to the upper edge, kept a step inside")
            << twoBlocks << 717.0 << 1080.0 << 1.0 << true << Slot{705, 720};
        const QList<Slot> narrow{{480, 500}, {515, 600}};
        // At 0.8 points per minute the tolerance is 7.5, so 507 snaps to 500, 7 away, and the slot
        // fills the stretch exactly.
        QTest::newRow("a stretch of exactly one step") << narrow << 507.0 << 1080.0 << 0.8 << true << Slot{500, 515};
        QTest::newRow("equally near edges: the lower wins")
            << narrow << 507.5 << 1080.0 << 0.8 << true << Slot{500, 515};
        QTest::newRow("inside a block") << twoBlocks << 730.0 << 1080.0 << 1.0 << false << Slot{};
        QTest::newRow("beyond the window") << twoBlocks << 1000.0 << 960.0 << 1.0 << false << Slot{};
        // Only 10 minutes are free between 540 and 550, so nothing is reserved rather than a
        // shorter slot.
        QTest::newRow("a stretch shorter than a step")
            << QList<Slot>{{480, 540}, {550, 600}} << 545.0 << 1080.0 << 1.0 << false << Slot{};
    }
    void place()
    {
        QFETCH(QList<Slot>, occupied);
        QFETCH(bool, placed);
        QFETCH(Slot, slot);
        const auto result =
            placeCreationSlot(occupied, testData<double>("c"), 480, testData<double>("upper"), testData<double>("ppm"));
        // Checked before the slot is read, since an empty optional must not be dereferenced.
        QCOMPARE(result.has_value(), placed);
        if (placed)
            QCOMPARE((Slot{result->slot.start, result->slot.end}), slot);
    }

    // A drag down moves the end and keeps 540; a drag up moves the start and keeps 555. The height
    // is turned into whole steps: 50 is 3.3 steps, so the end becomes 555 + 45 = 600. Neither end
    // leaves the free stretch of 480 to 720.
    void extend_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<Slot>("expected");
        QTest::newRow("inside the dead zone") << 3.0 << Slot{540, 555};
        QTest::newRow("down in whole steps") << 50.0 << Slot{540, 600};
        QTest::newRow("down snaps to the stretch's end") << 160.0 << Slot{540, 720};
        QTest::newRow("down clamped to the stretch") << 400.0 << Slot{540, 720};
        QTest::newRow("up in whole steps") << -22.0 << Slot{525, 555};
        QTest::newRow("up snaps to the stretch's start") << -58.0 << Slot{480, 555};
        QTest::newRow("up clamped to the stretch") << -300.0 << Slot{480, 555};
        // 22.5 is 1.5 steps, which becomes 2: 555 + 30 = 585 downwards and 540 - 30 = 510 upwards.
        QTest::newRow("half a step and more rounds away from zero") << 22.5 << Slot{540, 585};
        QTest::newRow("the same upwards") << -22.5 << Slot{510, 555};
    }
    void extend()
    {
        QFETCH(Slot, expected);
        const CreationSlot slot{{540, 555}, {480, 720}};
        const auto result = extendCreationSlot(slot, testData<double>("height"), 1);
        // The inner parentheses keep the macro from splitting its argument at the comma inside the
        // braces.
        QCOMPARE((Slot{result.start, result.end}), expected);
    }
};

TICKWELL_TEST(TimelineSlotSnappingTest)
#include "TimelineSlotSnappingTest.moc"
