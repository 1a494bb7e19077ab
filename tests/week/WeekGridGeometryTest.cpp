/*
 * Checks the arithmetic that turns a week grid's size, hours and entries into points on screen.
 * The larger checks are table-driven: Qt Test runs a slot once for each row of the function with
 * the same name plus _data, and the slot reads its row by column name. Inputs are chosen so that
 * results can be worked out by hand, such as a scale of exactly one point per minute. The slots
 * share no state, so their order does not matter.
 */
#include "TestData.h"
#include "TestRegistry.h"
#include "week/WeekGridGeometry.h"
#include "week/WeekTimelineBlockModel.h"

#include <QTest>

using namespace WeekGridGeometry;

// addColumn needs a type known to Qt's metatype system; the optional stands for a column width
// that may not have been requested.
Q_DECLARE_METATYPE(std::optional<double>)

// Column widths, block rectangles, the current-time line, the axis labels, the blocks' text
// thresholds, the column handles and the scrollbar.
class WeekGridGeometryTest : public QObject
{
    Q_OBJECT

private slots:
    void columnWidth_data()
    {
        QTest::addColumn<double>("area");
        QTest::addColumn<int>("days");
        QTest::addColumn<std::optional<double>>("request");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("scrolls");
        // The fit is the area less the 52-point axis, shared among the days: (1052 - 52) / 7,
        // about 142.86.
        QTest::newRow("fits the area") << 1052.0 << 7 << std::optional<double>() << 1000.0 / 7 << false;
        // The content is 52 + 300 * 7 = 2152 points, far wider than 1052.
        QTest::newRow("a wider request scrolls") << 1052.0 << 7 << std::optional(300.0) << 300.0 << true;
        QTest::newRow("capped at 480") << 1052.0 << 7 << std::optional(600.0) << 480.0 << true;
        QTest::newRow("never narrower than the fit") << 1052.0 << 7 << std::optional(100.0) << 1000.0 / 7 << false;
        // (3000 - 52) / 5 = 589.6 is above both the request and the cap. Capping it would leave
        // part of the area empty.
        QTest::newRow("a wide fit beats the cap") << 3000.0 << 5 << std::optional(300.0) << 589.6 << false;
        // The content is 52 + 143 * 7 = 1053 points in an area of 1052, and that one point is
        // tolerated.
        QTest::newRow("one point wider than the area does not scroll")
            << 1052.0 << 7 << std::optional(143.0) << 143.0 << false;
        // The axis alone overflows 40 points, so the columns get width 0 and the grid still
        // scrolls.
        QTest::newRow("an area narrower than the axis") << 40.0 << 5 << std::optional<double>() << 0.0 << true;
    }
    void columnWidth()
    {
        QFETCH(double, area);
        QFETCH(int, days);
        QFETCH(double, width);
        const ColumnLayout layout = resolveColumns(area, days, testData<std::optional<double>>("request"));
        QCOMPARE(layout.columnWidth, width);
        QCOMPARE(layout.contentWidth, 52 + width * days);
        QCOMPARE(layout.scrolls, testData<bool>("scrolls"));
        // At least one point is shared out here, so the minimum stays above 0 even where
        // columnWidth is 0: for 40 points and 5 days it is 1 / 5 = 0.2.
        QCOMPARE(layout.minimumWidth, std::max(area - 52, 1.0) / days);
    }

    void blocks_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<qint64>("track");
        QTest::addColumn<qint64>("tracks");
        QTest::addColumn<QRectF>("rect");
        // The window starts at minute 480, so 540 lies at y 60. The 140-point column gives up 5
        // points on either side, and the 90 minutes lose 2 points of height.
        QTest::newRow("one track") << 540.0 << 630.0 << qint64(0) << qint64(1) << QRectF(5, 60, 130, 88);
        QTest::newRow("first of two") << 540.0 << 630.0 << qint64(0) << qint64(2) << QRectF(5, 60, 60, 88);
        // Two tracks split 130 points less a gap of 10 into 60 each, so the second starts at 5 +
        // 60 + 10 = 75.
        QTest::newRow("second of two") << 540.0 << 630.0 << qint64(1) << qint64(2) << QRectF(75, 60, 60, 88);
        // Only the part inside the window counts: 480 to 510 is 30 points, less 2. The next row is
        // cut at 1080 in the same way.
        QTest::newRow("starts before the window") << 420.0 << 510.0 << qint64(0) << qint64(1) << QRectF(5, 0, 130, 28);
        QTest::newRow("ends after the window") << 1050.0 << 1140.0 << qint64(0) << qint64(1) << QRectF(5, 570, 130, 28);
        // One minute less the 2 points would be negative, so the height falls back to 3.
        QTest::newRow("one minute: never under 3")
            << 720.0 << 721.0 << qint64(0) << qint64(1) << QRectF(5, 240, 130, 3);
        QTest::newRow("ends before the window") << 360.0 << 479.0 << qint64(0) << qint64(1) << QRectF();
        // The window's end is exclusive for blocks: one starting at 1080 has no visible part and
        // gets no rectangle.
        QTest::newRow("starts at the window's end") << 1080.0 << 1140.0 << qint64(0) << qint64(1) << QRectF();
    }
    void blocks()
    {
        QFETCH(QRectF, rect);
        // 620 points over 600 minutes still make one point per minute, so 20 points do not count
        // towards the scale.
        const TimelineScale scale = TimelineScale::of(8, 18, 620);
        QCOMPARE(scale.ppm(), 1.0);
        const auto result = blockRect(scale, testData<double>("start"), testData<double>("end"),
                                      testData<qint64>("track"), testData<qint64>("tracks"), 140);
        // A missing rectangle is compared as a null QRectF, which is how the rows write "nothing
        // to draw".
        QCOMPARE(result.value_or(QRectF()), rect);
    }

    void currentTimeLine()
    {
        const TimelineScale scale = TimelineScale::of(8, 18, 620);
        // The end minute still has a line, at 1080 - 480 = 600, although blockRect drops a block
        // that starts there.
        QCOMPARE(currentTimeLineY(scale, 1080), std::optional(600.0));
        QCOMPARE(currentTimeLineY(scale, 1081), std::nullopt);
        QCOMPARE(currentTimeLineY(scale, 479), std::nullopt);
        // This is a floor: even all 320 points spread over 600 minutes would give 15 minutes just
        // 8 points.
        QCOMPARE(draftHeight(TimelineScale::of(8, 18, 320), 15), 16.0);
    }

    void axisLabels_data()
    {
        QTest::addColumn<int>("lower");
        QTest::addColumn<int>("upper");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("family");
        QTest::addColumn<QList<int>>("hours");
        // An hour is 10 points high here, too little for a label, so every second hour is
        // labelled.
        QTest::newRow("step 2") << 8 << 18 << 100.0 << 1.0 << 1.0 << QList<int>{8, 10, 12, 14, 16, 18};
        QTest::newRow("every hour") << 8 << 18 << 600.0 << 1.0 << 1.0
                                    << QList<int>{8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
        QTest::newRow("Recursive") << 8 << 18 << 100.0 << 1.0 << 0.92 << QList<int>{8, 10, 12, 14, 16, 18};
        // Larger text needs steps of 30 points: 8, 11, 14, 17. The window's end must be labelled,
        // and 17 would be 10 points from it, so 18 takes its place.
        QTest::newRow("step 3 keeps the last apart") << 8 << 18 << 100.0 << 1.2 << 1.08 << QList<int>{8, 11, 14, 18};
        QTest::newRow("one hour") << 9 << 10 << 20.0 << 1.0 << 1.0 << QList<int>{9, 10};
        // Twenty points hold both labels, 19 do not, and then the end's label wins over the
        // start's.
        QTest::newRow("one hour on a short grid") << 9 << 10 << 19.0 << 1.0 << 1.0 << QList<int>{10};
        QTest::newRow("a grid under a point") << 8 << 18 << 0.5 << 1.0 << 1.0 << QList<int>{18};
    }
    void axisLabels()
    {
        QCOMPARE(timeAxisLabelHours(testData<int>("lower"), testData<int>("upper"), testData<double>("height"),
                                    testData<double>("scale"), testData<double>("family")),
                 testData<QList<int>>("hours"));
        // The end's label sits 8 points above the grid's bottom. The window of zero hours below
        // must give 0 instead of dividing by zero.
        QCOMPARE(timeAxisLabelY(18, 8, 18, 600), 592.0);
        QCOMPARE(timeAxisLabelY(9, 9, 9, 600), 0.0);
    }

    void blockTextThresholds_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("text");
        QTest::addColumn<bool>("subtitle");
        QTest::addColumn<bool>("range");
        // The rows pair the last size that hides a line with the first that shows it: heights 18,
        // 38 and 54, and width 52.
        QTest::newRow("h 17") << 100.0 << 17.0 << false << false << false;
        QTest::newRow("h 18") << 100.0 << 18.0 << true << false << false;
        QTest::newRow("h 37") << 100.0 << 37.0 << true << false << false;
        QTest::newRow("h 38") << 100.0 << 38.0 << true << true << false;
        QTest::newRow("h 53") << 100.0 << 53.0 << true << true << false;
        QTest::newRow("h 54") << 100.0 << 54.0 << true << true << true;
        QTest::newRow("w 51") << 51.0 << 60.0 << false << false << false;
        QTest::newRow("w 52") << 52.0 << 60.0 << true << true << true;
    }
    void blockTextThresholds()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(bool, text);
        QCOMPARE(WeekTimelineBlockModel::showsText(width, height), text);
        // The subtitle and range checks know only the height, so they count only together with
        // showsText, which also looks at the width.
        QCOMPARE(text && WeekTimelineBlockModel::showsSubtitle(height), testData<bool>("subtitle"));
        QCOMPARE(text && WeekTimelineBlockModel::showsTimeRange(height), testData<bool>("range"));
        WeekTimelineBlockModel block;
        block.clientName = QStringLiteral("Client");
        // The client needs more than 210 points and a name that is not empty. This part does not
        // depend on the row.
        QVERIFY(!block.showsClient(210));
        QVERIFY(block.showsClient(211));
        block.clientName.clear();
        QVERIFY(!block.showsClient(211));
    }

    void columnHandles()
    {
        // The boundary after two columns is at 52 + 2 * 120 = 292, and the handle starts 5 points
        // before it.
        QCOMPARE(handleOffset(120, 2), 287.0);
        // A drag is divided by the columns left of the handle, so the handle keeps up with the
        // pointer: 100 + 30 / 3 = 110. Below, 100 - 50 is raised to the minimum of 80.
        QCOMPARE(draggedColumnWidth(100, 30, 3, 80), 110.0);
        QCOMPARE(draggedColumnWidth(100, -50, 1, 80), 80.0);
        QCOMPARE(clampColumnWidth(470 + columnResizeStep, 80), 480.0);
        QCOMPARE(clampColumnWidth(480 + columnResizeStep, 80), 480.0);
        // When the minimum is above the 480 cap, the minimum wins, as it does in resolveColumns.
        QCOMPARE(clampColumnWidth(500, 600), 600.0);
    }

    void scrollbar()
    {
        // With nothing to scroll, the value must be 0 and not the result of 0 / 0.
        const ScrollMetrics fits = ScrollMetrics::of(800, 800, 0);
        QCOMPARE(fits.maxOffset, 0.0);
        QCOMPARE(fits.value, 0.0);
        QCOMPARE(fits.knobProportion, 1.0);
        QVERIFY(!fits.enabled);
        // Content under one point counts as one, so the proportion is 0.5 / 1 and not 0.5 / 0.4.
        QCOMPARE(ScrollMetrics::of(0.5, 0.4, 0).knobProportion, 0.5);
        // 2000 - 800 leaves 1200 to scroll; 600 is half of that, and 800 / 2000 gives the knob
        // 0.4.
        const ScrollMetrics scrolled = ScrollMetrics::of(800, 2000, 600);
        QCOMPARE(scrolled.maxOffset, 1200.0);
        QCOMPARE(scrolled.value, 0.5);
        QCOMPARE(scrolled.knobProportion, 0.4);
        QVERIFY(scrolled.enabled);
        // A page moves 720 of the 800 visible points, so some of the old content stays in view.
        // The target is then held between 0 and the largest offset: 1720 becomes 1200, and -620
        // becomes 0.
        QCOMPARE(ScrollMetrics::pageTarget(100, 800, 1200, 1), 820.0);
        QCOMPARE(ScrollMetrics::pageTarget(1000, 800, 1200, 1), 1200.0);
        QCOMPARE(ScrollMetrics::pageTarget(100, 800, 1200, -1), 0.0);
    }
};

TICKWELL_TEST(WeekGridGeometryTest)
#include "WeekGridGeometryTest.moc"
