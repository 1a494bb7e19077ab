/*
 * Runs contentSizeBounds over a table of situations and compares the returned limits with
 * hand-written numbers. bounds_data fills the table, and Qt Test then calls bounds once per row,
 * where QFETCH reads the columns back by name. A row streams its values in the order the columns
 * were added and with their exact types, which is why whole widths are written as 300.0. Maximum
 * width and ideal height have no column, since bounds expects the same of them in each row.
 */
#include "TestRegistry.h"
#include "day/ContentFrameRules.h"

#include <QTest>

Q_DECLARE_METATYPE(ContentPresentation)
Q_DECLARE_METATYPE(MainWindowViewMode)

// The content's size bounds per presentation, mode, visible days, screen, transition and the room
// the content has on its screen.
class ContentFrameRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void bounds_data()
    {
        QTest::addColumn<ContentPresentation>("presentation");
        QTest::addColumn<MainWindowViewMode>("mode");
        QTest::addColumn<int>("days");
        QTest::addColumn<double>("screen");
        QTest::addColumn<bool>("transitioning");
        QTest::addColumn<double>("room");
        QTest::addColumn<double>("minWidth");
        QTest::addColumn<double>("idealWidth");
        QTest::addColumn<double>("minHeight");

        const auto main = ContentPresentation::mainWindow;
        const auto panel = ContentPresentation::dayPanel;
        const double wide = 2560;
        const double unbounded = unboundedScreenWidth;
        using M = MainWindowViewMode;
        QTest::newRow("day") << main << M::day << 5 << wide << false << unbounded << 300.0 << 380.0 << 300.0;
        // The expected week widths grow with the days: 5 × 152 = 760 and 5 × 240 = 1200 here, 7 ×
        // 152 = 1064 and 7 × 240 = 1680 in the next row.
        QTest::newRow("week of 5") << main << M::week << 5 << wide << false << unbounded << 760.0 << 1200.0 << 560.0;
        QTest::newRow("week of 7") << main << M::week << 7 << wide << false << unbounded << 1064.0 << 1680.0 << 560.0;
        QTest::newRow("month of 3") << main << M::month << 3 << wide << false << unbounded << 760.0 << 760.0 << 560.0;
        QTest::newRow("week of 7, no screen")
            << main << M::week << 7 << unbounded << false << unbounded << 1064.0 << 1680.0 << 560.0;
        QTest::newRow("week of 7 on a narrow screen")
            << main << M::week << 7 << 1000.0 << false << unbounded << 1000.0 << 1000.0 << 560.0;
        // A transition lowers both minimums to 300, the day's values, while the ideal width stays
        // that of the week, 1680.
        QTest::newRow("week of 7 transitioning")
            << main << M::week << 7 << wide << true << unbounded << 300.0 << 1680.0 << 300.0;
        QTest::newRow("transitioning on a tiny screen")
            << main << M::week << 5 << 250.0 << true << unbounded << 250.0 << 250.0 << 300.0;
        QTest::newRow("panel ignores month")
            << panel << M::month << 7 << wide << false << unbounded << 300.0 << 380.0 << 300.0;
        // A 600-point screen less a 25-point frame and a 19-point menu bar leaves 556 points.
        QTest::newRow("week in a short room")
            << main << M::week << 5 << wide << false << 556.0 << 760.0 << 1200.0 << 556.0;
        QTest::newRow("week with room to spare")
            << main << M::week << 5 << wide << false << 900.0 << 760.0 << 1200.0 << 560.0;
        QTest::newRow("day in a tiny room") << main << M::day << 5 << wide << false << 250.0 << 300.0 << 380.0 << 250.0;
        // The screen caps a bound only where the screen is the smaller: the ideal 380 falls to
        // 320, the minimum 300 stays.
        QTest::newRow("panel on a narrow screen")
            << panel << M::day << 5 << 320.0 << false << unbounded << 300.0 << 320.0 << 300.0;
    }

    void bounds()
    {
        QFETCH(ContentPresentation, presentation);
        QFETCH(MainWindowViewMode, mode);
        QFETCH(int, days);
        QFETCH(double, screen);
        QFETCH(bool, transitioning);
        QFETCH(double, room);
        QFETCH(double, minWidth);
        QFETCH(double, idealWidth);
        QFETCH(double, minHeight);

        const ContentSizeBounds b = contentSizeBounds(presentation, mode, days, screen, transitioning, room);
        QCOMPARE(b.minimumWidth, minWidth);
        QCOMPARE(b.idealWidth, idealWidth);
        QCOMPARE(b.maximumWidth, screen);
        QCOMPARE(b.minimumHeight, minHeight);
        // The ideal height stays 680 even where the room is smaller, as in the 250-point row: room
        // lowers the minimum height alone.
        QCOMPARE(b.idealHeight, 680.0);
    }
};

TICKWELL_TEST(ContentFrameRulesTest)
#include "ContentFrameRulesTest.moc"
