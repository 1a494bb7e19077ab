/*
 * Feeds start and end minutes, pointer offsets and snap edges to the drag functions and compares
 * the minute or column they return. Times are minutes since midnight, so the window is 480 to
 * 1080, and a drag of one point is one minute. Each _data slot fills the table for the slot of the
 * same name, which Qt Test then runs once per row. The functions get plain values and the rows
 * share no state, so their order is free.
 */
#include "TestData.h"
#include "TestRegistry.h"
#include "week/TimelineDragProposal.h"

#include <QTest>

using namespace TimelineDragProposal;

// Where moves, resizes and the grip's keys put a block, in a window of 08:00-18:00 at 1 point per
// minute (step 15, tolerance 6).
class TimelineDragProposalTest : public QObject
{
    Q_OBJECT

private slots:
    // An x left of the columns gives the first and one beyond them the last. The columns begin 52
    // points in: x = 402 gives (402 - 52) / 100 = 3.5, so column 3, where 402 / 100 would give 4.
    // With a count of 0 there is no column to clamp to, and the answer is -1.
    void columnUnderThePointer_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("column");
        QTest::newRow("over the axis: the first") << 40.0 << 5 << 0;
        QTest::newRow("fourth column") << 52.0 + 350 << 5 << 3;
        QTest::newRow("beyond the last: the last") << 1000.0 << 5 << 4;
        QTest::newRow("no columns") << 100.0 << 0 << -1;
    }
    void columnUnderThePointer()
    {
        QCOMPARE(columnAt(testData<double>("x"), 100, testData<int>("count")), testData<int>("column"));
    }

    // Either end of the moved block may snap, but the result is a start. With dy 37 the block
    // would run from 577 to 637; its end is 3 from 640, so the start becomes 640 - 60 = 580, where
    // the step alone would give 570.
    void move_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("length");
        QTest::addColumn<double>("dy");
        QTest::addColumn<QList<double>>("edges");
        QTest::addColumn<double>("expected");
        QTest::newRow("the start snaps to an edge") << 540.0 << 60.0 << 54.0 << QList<double>{600} << 600.0;
        QTest::newRow("the end snaps to an edge") << 540.0 << 60.0 << 37.0 << QList<double>{640} << 580.0;
        // The block would run from 600 to 660, 3 from an edge at both ends. The edges stand for
        // starts of 597 and 603.
        QTest::newRow("equally near candidates: the smaller start")
            << 540.0 << 60.0 << 60.0 << QList<double>{597, 663} << 597.0;
        QTest::newRow("without a snap, the nearest step") << 540.0 << 60.0 << 20.0 << QList<double>{} << 555.0;
        // So small a dy counts as no vertical move. If it were applied, 549 would round to 555 and
        // shift a block that lies off the steps.
        QTest::newRow("a sideways move keeps the time") << 547.5 << 60.0 << 1.5 << QList<double>{} << 547.5;
        QTest::newRow("stops at the window's end") << 540.0 << 60.0 << 600.0 << QList<double>{} << 1020.0;
        QTest::newRow("stops at the window's start") << 540.0 << 60.0 << -200.0 << QList<double>{} << 480.0;
        // The block cannot fit, so its end is held at 1080 and its start falls before the window:
        // 1080 - 700 = 380.
        QTest::newRow("longer than the window: ends at its end") << 400.0 << 700.0 << 0.0 << QList<double>{} << 380.0;
        // The start would be 1055, 5 from the edge, but a block from 1060 would end at 1120. The
        // clamp decides instead: 1080 - 60 = 1020.
        QTest::newRow("an edge that would leave the window is no candidate")
            << 1000.0 << 60.0 << 55.0 << QList<double>{1060} << 1020.0;
        // The clamp to the window applies even with a dy of 0.
        QTest::newRow("starting before the window, moved sideways") << 450.0 << 60.0 << 0.0 << QList<double>{} << 480.0;
    }
    void move()
    {
        QCOMPARE(movedStart(testData<double>("start"), testData<double>("length"), testData<double>("dy"),
                            testData<QList<double>>("edges"), 480, 1080, 1),
                 testData<double>("expected"));
    }

    void entryResize_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<double>("dy");
        QTest::addColumn<QList<double>>("edges");
        QTest::addColumn<double>("expected");
        QTest::newRow("snaps to an edge") << 540.0 << 600.0 << 37.0 << QList<double>{640} << 640.0;
        QTest::newRow("the nearest step") << 540.0 << 600.0 << 20.0 << QList<double>{} << 615.0;
        // The start limits the end: 600 - 55 = 545 is raised to 540 + 15 = 555.
        QTest::newRow("at least a step long") << 540.0 << 600.0 << -55.0 << QList<double>{} << 555.0;
        // A snap outranks the minimum length: 542 is 1 from the edge, so the entry may shrink to a
        // minute.
        QTest::newRow("a snapped end a minute after the start")
            << 540.0 << 600.0 << -58.0 << QList<double>{541} << 541.0;
        QTest::newRow("stops at the window's end") << 540.0 << 1050.0 << 60.0 << QList<double>{} << 1080.0;
        // 17:00-19:00 in 08-18: the window's end would cut an hour of recorded time.
        QTest::newRow("an end beyond the window stays") << 1020.0 << 1140.0 << 0.0 << QList<double>{} << 1140.0;
        // The drag counts from the entry's own end, 1140 - 30 = 1110. Counted from the window's
        // end it would give 1050.
        QTest::newRow("an end beyond the window moves up from itself")
            << 1020.0 << 1140.0 << -30.0 << QList<double>{} << 1110.0;
    }
    void entryResize()
    {
        QCOMPARE(resizedEntryEnd(testData<double>("start"), testData<double>("end"), testData<double>("dy"),
                                 testData<QList<double>>("edges"), 1080, 1),
                 testData<double>("expected"));
    }

    // The keys add minutes, so no scale and no edges are passed. An end inside the window stops at
    // 1080, as 1075 + 15 does; one already beyond it can only stay or move up.
    void entryKeys_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<double>("minutes");
        QTest::addColumn<double>("expected");
        QTest::newRow("down lengthens") << 540.0 << 600.0 << 15.0 << 615.0;
        QTest::newRow("up shortens") << 540.0 << 600.0 << -15.0 << 585.0;
        QTest::newRow("never under 15 minutes") << 540.0 << 555.0 << -15.0 << 555.0;
        QTest::newRow("never past the window's end") << 540.0 << 1075.0 << 15.0 << 1080.0;
        QTest::newRow("17:00-19:00 in 08-18: down keeps 19:00") << 1020.0 << 1140.0 << 15.0 << 1140.0;
        QTest::newRow("17:00-19:00 in 08-18: up gives 18:45") << 1020.0 << 1140.0 << -15.0 << 1125.0;
        QTest::newRow("never past midnight") << 1380.0 << 1440.0 << 15.0 << 1440.0;
    }
    void entryKeys()
    {
        QCOMPARE(
            adjustedEntryEnd(testData<double>("start"), testData<double>("end"), testData<double>("minutes"), 1080),
            testData<double>("expected"));
    }

    // Keys may shrink a placeholder to one minute, a drag only to a step of 15. Where the end
    // already lies beyond a smaller window, both count from that end and do not pull it back to
    // the window.
    void placeholderEnds_data()
    {
        QTest::addColumn<bool>("keys");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<double>("delta");
        QTest::addColumn<double>("upper");
        QTest::addColumn<double>("expected");
        QTest::newRow("keys: down to a minute") << true << 540.0 << 555.0 << -15.0 << 1080.0 << 541.0;
        QTest::newRow("keys: never reversed") << true << 540.0 << 600.0 << -120.0 << 1080.0 << 541.0;
        QTest::newRow("keys: after the window shrank below it") << true << 840.0 << 900.0 << 15.0 << 720.0 << 900.0;
        QTest::newRow("keys: up after the window shrank") << true << 840.0 << 900.0 << -15.0 << 720.0 << 885.0;
        QTest::newRow("drag: at least a step") << false << 540.0 << 600.0 << -120.0 << 1080.0 << 555.0;
        // A full step from 1075 would end at 1090, so here the window's end wins over the minimum
        // length.
        QTest::newRow("drag: at the window's end") << false << 1075.0 << 1080.0 << 0.0 << 1080.0 << 1080.0;
        QTest::newRow("drag: after the window shrank below it") << false << 840.0 << 900.0 << -30.0 << 720.0 << 870.0;
    }
    void placeholderEnds()
    {
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(double, delta);
        QFETCH(double, upper);
        QFETCH(double, expected);
        const double result = testData<bool>("keys") ? adjustedPlaceholderEnd(start, end, delta, upper)
                                                     : resizedPlaceholderEnd(start, end, delta, {}, upper, 1);
        QCOMPARE(result, expected);
        QVERIFY(result > start);
    }
};

// The class is defined in a .cpp file, so the code that moc generates for Q_OBJECT has to be
// included after it, as the next line does.
TICKWELL_TEST(TimelineDragProposalTest)
#include "TimelineDragProposalTest.moc"
