/*
 * Checks where the day panel stands for a given tray item and where its pointer aims. Each row
 * gives the item and the available area, and the test compares the frame and pointer offset that
 * `dayViewPanelFrame` returns. The rows cover items at all four screen edges, a corner, areas too
 * small for the panel and an item of unknown position. With enough room the panel is 380 by 710,
 * and a pointer is expected only when it hangs below the item.
 */
#include "TestRegistry.h"
#include "tray/DayViewPanelGeometry.h"

#include <QTest>

class DayViewPanelGeometryTest : public QObject
{
    Q_OBJECT

private slots:
    // Screen coordinates point down; the tray sits at the top of a 1440-point-high screen.
    void panelGeometry_data()
    {
        QTest::addColumn<std::optional<QRectF>>("item");
        QTest::addColumn<QRectF>("available");
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<std::optional<double>>("pointer");
        using Item = std::optional<QRectF>;
        using Pointer = std::optional<double>;
        const QRectF screen(0, 25, 1440, 1390);
        // The item's centre is at 990 + 10 = 1000, so the left edge is 1000 - 190 = 810. The top
        // leaves a gap of 2 below the item's bottom at 25. The pointer counts from the frame's
        // left edge: 1000 - 810 = 190.
        QTest::newRow("centred below the item")
            << Item(QRectF(990, 0, 20, 25)) << screen << QRectF(810, 27, 380, 710) << Pointer(190);
        // The width shrinks to the available 300, but the pointer offset is not limited to the
        // frame: 1000 - 100 = 900.
        QTest::newRow("narrow screen") << Item(QRectF(990, 0, 20, 25)) << QRectF(100, 25, 300, 1390)
                                       << QRectF(100, 27, 300, 710) << Pointer(900);
        // Centred on 1430 the panel would end at 1620, so it moves left to 1440 - 380 = 1060 and
        // the pointer follows the item: 1430 - 1060 = 370.
        QTest::newRow("near the right edge")
            << Item(QRectF(1420, 0, 20, 25)) << screen << QRectF(1060, 27, 380, 710) << Pointer(370);
        // Centred on 30 the panel would start at -160; it is held at 0.
        QTest::newRow("near the left edge")
            << Item(QRectF(20, 0, 20, 25)) << screen << QRectF(0, 27, 380, 710) << Pointer(30);
        // The area ends at 525, which leaves 525 - 27 = 498 of height under the gap.
        QTest::newRow("short screen") << Item(QRectF(990, 0, 20, 25)) << QRectF(0, 25, 1440, 500)
                                      << QRectF(810, 27, 380, 498) << Pointer(190);
        // Two above the item would be 573, below the area's end at 525, so the panel ends at 525
        // and takes the full height of 500.
        QTest::newRow("item below the available area: above it, within the area")
            << Item(QRectF(990, 575, 20, 25)) << QRectF(0, 25, 1440, 500) << QRectF(810, 25, 380, 500) << Pointer();
        // A tray at the bottom: the panel stands 2 above the item, without a pointer.
        QTest::newRow("item at the bottom: above it")
            << Item(QRectF(990, 1415, 20, 25)) << QRectF(0, 0, 1440, 1415) << QRectF(810, 703, 380, 710) << Pointer();
        // The bottom is 475 - 2 = 473, which is also all the height there is.
        QTest::newRow("item at the bottom of a short screen")
            << Item(QRectF(990, 475, 20, 25)) << QRectF(0, 0, 1440, 475) << QRectF(810, 0, 380, 473) << Pointer();
        // The item's centre 100 left of the right edge; a 300-wide screen; 500 of room.
        QTest::newRow("near the right edge: pointer 280")
            << Item(QRectF(1330, 0, 20, 25)) << screen << QRectF(1060, 27, 380, 710) << Pointer(280);
        QTest::newRow("300-wide screen") << Item(QRectF(140, 0, 20, 25)) << QRectF(0, 25, 300, 1390)
                                         << QRectF(0, 27, 300, 710) << Pointer(150);
        QTest::newRow("500 of room") << Item(QRectF(990, 0, 20, 25)) << QRectF(0, 25, 1440, 502)
                                     << QRectF(810, 27, 380, 500) << Pointer(190);
        // The item's bottom plus the gap is 22, above the area's top, so the top is held at 40.
        QTest::newRow("item above the available top")
            << Item(QRectF(990, 0, 20, 20)) << QRectF(0, 40, 1440, 1390) << QRectF(810, 40, 380, 710) << Pointer(190);
        // A tray at the left or right edge, its icons within the area (the tray reserves no space) or
        // beside it: next to the item, level with its top, without a pointer.
        const QRectF wide(0, 0, 1600, 1000);
        // The left edge is the item's right edge plus 2, so 25. Level with the item the panel
        // would end at 400 + 710 = 1110, so it is lifted to 1000 - 710 = 290.
        QTest::newRow("left edge, low: lifted to fit")
            << Item(QRectF(1, 400, 22, 22)) << wide << QRectF(25, 290, 380, 710) << Pointer();
        QTest::newRow("left edge, beside the area")
            << Item(QRectF(1, 100, 22, 22)) << QRectF(24, 0, 1576, 1000) << QRectF(25, 100, 380, 710) << Pointer();
        // The panel ends 2 left of the item: 1577 - 2 - 380 = 1195.
        QTest::newRow("right edge") << Item(QRectF(1577, 100, 22, 22)) << wide << QRectF(1195, 100, 380, 710)
                                    << Pointer();
        QTest::newRow("right edge, beside the area")
            << Item(QRectF(1577, 100, 22, 22)) << QRectF(0, 0, 1576, 1000) << QRectF(1195, 100, 380, 710) << Pointer();
        QTest::newRow("left edge of a short screen")
            << Item(QRectF(1, 500, 22, 22)) << QRectF(0, 0, 1024, 600) << QRectF(25, 0, 380, 600) << Pointer();
        // In a corner the item counts as at the top.
        QTest::newRow("top-left corner: below it")
            << Item(QRectF(1, 1, 22, 22)) << wide << QRectF(0, 25, 380, 710) << Pointer(12);
        // Without an item there is nothing to keep a gap from, so the panel touches the area's top
        // and right edges. An empty rectangle, in the next row, counts as no item.
        QTest::newRow("unknown item: top right") << Item() << screen << QRectF(1060, 25, 380, 710) << Pointer();
        QTest::newRow("empty item rectangle: top right")
            << Item(QRectF()) << screen << QRectF(1060, 25, 380, 710) << Pointer();
    }
    void panelGeometry()
    {
        QFETCH(std::optional<QRectF>, item);
        QFETCH(QRectF, available);
        QFETCH(QRectF, frame);
        QFETCH(std::optional<double>, pointer);
        const DayViewPanelGeometry geometry = dayViewPanelFrame(item, available);
        QCOMPARE(geometry.frame, frame);
        QCOMPARE(geometry.pointerOffset, pointer);
    }
};

TICKWELL_TEST(DayViewPanelGeometryTest)
#include "DayViewPanelGeometryTest.moc"
