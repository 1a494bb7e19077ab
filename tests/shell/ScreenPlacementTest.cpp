/*
 * Checks popoverPosition and fittedWindowGeometry against rectangles worked out by hand. Each
 * _data slot fills a table of inputs and expected results, and Qt Test runs the slot of the same
 * name once for each row. After the exact comparison both slots also check that the area contains
 * the result, the first one just where the popover can fit. Rectangles are QRect, whose right and
 * bottom edges lie one less than left plus width and top plus height.
 */
#include "TestRegistry.h"
#include "shell/PopoverPlacement.h"
#include "shell/WindowFit.h"

#include <QTest>

// Popups and windows stay inside the available area of their screen.
class ScreenPlacementTest : public QObject
{
    Q_OBJECT

private slots:
    // Equal room on both sides goes below: the list under its field has 280 each way, would end at
    // 624 below, and is pushed up to 600 - 300 = 300.
    void popoverPosition_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("position");
        const QRect screen(0, 0, 1000, 800);
        const QSize popover(300, 200);
        // A popover 4 apart from a 28 × 28 button.
        QTest::newRow("centred below") << screen << QRect(400, 100, 28, 28) << popover << QPoint(264, 132);
        // The centred x is the anchor's left plus half its width less half the popover's, 960 + 14
        // - 150 = 824. The furthest left edge that still fits is 1000 - 300 = 700.
        QTest::newRow("kept inside on the right") << screen << QRect(960, 100, 28, 28) << popover << QPoint(700, 132);
        QTest::newRow("kept inside on the left") << screen << QRect(10, 100, 28, 28) << popover << QPoint(0, 132);
        // Below, the popover would end at 760 + 28 + 4 + 200 = 992, past 800, so it goes above at
        // 760 - 4 - 200 = 556.
        QTest::newRow("above at the bottom") << screen << QRect(400, 760, 28, 28) << popover << QPoint(264, 556);
        QTest::newRow("top right corner") << screen << QRect(972, 0, 28, 28) << popover << QPoint(700, 32);
        QTest::newRow("bottom left corner") << screen << QRect(0, 772, 28, 28) << popover << QPoint(0, 568);
        // Fits neither below nor above: on the roomier side, pushed into the area.
        QTest::newRow("tall anchor, more room above")
            << screen << QRect(400, 190, 28, 600) << popover << QPoint(264, 0);
        QTest::newRow("tall anchor, more room below")
            << screen << QRect(400, 10, 28, 600) << popover << QPoint(264, 600);
        // The date field's calendar in a sheet low on a 1024 × 600 screen.
        QTest::newRow("calendar above its field on a small screen")
            << QRect(0, 0, 1024, 600) << QRect(300, 420, 260, 32) << QSize(280, 300) << QPoint(290, 116);
        // A list under a field in the middle of a 1024 × 600 screen: room on neither side.
        QTest::newRow("list on a small screen, room on neither side")
            << QRect(0, 0, 1024, 600) << QRect(300, 280, 300, 40) << QSize(300, 300) << QPoint(300, 300);
        QTest::newRow("taller than the screen keeps its top")
            << QRect(0, 0, 1024, 600) << QRect(400, 300, 28, 28) << QSize(300, 700) << QPoint(264, 0);
        QTest::newRow("wider than the screen keeps its left edge")
            << QRect(0, 0, 1024, 600) << QRect(400, 100, 28, 28) << QSize(1100, 200) << QPoint(0, 132);
        // A second screen to the right, under a top bar 24 high.
        QTest::newRow("second screen, top left")
            << QRect(1000, 24, 1024, 576) << QRect(1004, 24, 28, 28) << popover << QPoint(1000, 56);
        QTest::newRow("second screen, bottom right")
            << QRect(1000, 24, 1024, 576) << QRect(1990, 560, 28, 28) << popover << QPoint(1724, 356);
        // An empty area switches off both the flip and the pushing, so 760 + 28 + 4 = 792 stands.
        QTest::newRow("no screen: below") << QRect() << QRect(400, 760, 28, 28) << popover << QPoint(264, 792);
    }

    void popoverPosition()
    {
        QFETCH(QRect, area);
        QFETCH(QRect, anchor);
        QFETCH(QSize, size);
        QFETCH(QPoint, position);
        // The leading :: is needed because this slot has the same name and would hide the free
        // function.
        QCOMPARE(::popoverPosition(anchor, size, area, 4), position);
        // A popover larger than its area cannot lie inside it, so those rows rest on the
        // comparison above.
        if (!area.isEmpty() && size.width() <= area.width() && size.height() <= area.height())
            QVERIFY(area.contains(QRect(position, size)));
    }

    void windowFit_data()
    {
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QPoint>("centre");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("geometry");
        // A title bar 26 high, borders 2 at the sides and 4 at the bottom.
        const QMargins frame(2, 26, 2, 4);
        // The framed window, 864 × 610, is what gets centred. QRect halves size less one, so its
        // corner is 800 - 431 = 369 and 500 - 304 = 196; the margins 2 and 26 then give 371 and
        // 222.
        QTest::newRow("room to spare") << QSize(860, 580) << QPoint(800, 500) << frame << QRect(0, 0, 1600, 1000)
                                       << QRect(371, 222, 860, 580);
        QTest::newRow("framed window taller than the screen")
            << QSize(680, 590) << QPoint(512, 300) << frame << QRect(0, 0, 1024, 600) << QRect(173, 26, 680, 570);
        QTest::newRow("no frame yet") << QSize(680, 590) << QPoint(512, 300) << QMargins() << QRect(0, 0, 1024, 600)
                                      << QRect(173, 6, 680, 590);
        // Framed height is cut from 610 to the area's 576, leaving 576 - 30 = 546 for the window.
        // Its framed left edge is pushed back to 1024 - 864 = 160, plus the border 2.
        QTest::newRow("centre near a corner, under a top bar")
            << QSize(860, 580) << QPoint(1000, 100) << frame << QRect(0, 24, 1024, 576) << QRect(162, 50, 860, 546);
        QTest::newRow("second screen") << QSize(860, 580) << QPoint(1100, 300) << frame << QRect(1024, 0, 1024, 600)
                                       << QRect(1026, 26, 860, 570);
    }

    void windowFit()
    {
        QFETCH(QSize, wanted);
        QFETCH(QPoint, centre);
        QFETCH(QMargins, frame);
        QFETCH(QRect, area);
        QFETCH(QRect, geometry);
        const QRect fitted = fittedWindowGeometry(wanted, centre, frame, area);
        QCOMPARE(fitted, geometry);
        QVERIFY(area.contains(fitted.marginsAdded(frame)));
    }
};

// The .moc include below has to stay, as a Q_OBJECT class declared in a .cpp file gets its
// meta-object code from there.
TICKWELL_TEST(ScreenPlacementTest)
#include "ScreenPlacementTest.moc"
