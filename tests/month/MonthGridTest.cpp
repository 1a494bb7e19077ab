/*
 * Each test hands MonthGrid::make a context, seconds worked per day key and seconds of time off
 * per day key, then reads the finished grid; only isCompact is called on its own. Unless a test
 * changes them, the scene's December 2024, its now and its eight-hour goal apply. Dates are made
 * from local time, so the results hold only while the zone guard keeps Berlin in force.
 */
#include "MonthScene.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "month/MonthGrid.h"
#include "platform/LocalizedText.h"

#include <QTest>

using MonthScene::local;

// The whole month: its shape, the cells' inputs, the header titles and the legend keys.
class MonthGridTest : public QObject
{
    Q_OBJECT

    // For the whole class: the data tables make their dates in it too.
    TimeZoneGuard zone{"Europe/Berlin"};

private slots:
    void aMonthStartingOnMondayWithFourWeeksHasNoAdjacentDays()
    {
        // 1 February 2021 is a Monday and the month has 28 days, so 28 / 7 fills four rows
        // exactly. The month is named by its 10th, which shows that the grid goes back to the
        // first by itself.
        const auto grid = MonthGrid::make(MonthScene::context(MonthScene::goal(), local(2, 10, 0, 0, 2021)), {}, {});
        QCOMPARE(grid.rowCount, 4);
        QCOMPARE(grid.cells.size(), qsizetype(28));
        QCOMPARE(grid.cells.first().dayKey, QStringLiteral("2021-02-01"));
        QCOMPARE(grid.cells.last().dayKey, QStringLiteral("2021-02-28"));
        QVERIFY(std::all_of(grid.cells.begin(), grid.cells.end(), [](const auto &cell) { return cell.isInMonth; }));
    }

    void aMonthStartingOnSundayTakesSixRows()
    {
        const auto grid = MonthGrid::make(MonthScene::context(), {}, {});
        QCOMPARE(grid.rowCount, 6);
        QCOMPARE(grid.cells.size(), qsizetype(42));
        // 1 December is a Sunday, the last place in a row that starts on Monday, so six November
        // days come first. With the month's 31 days that makes 37 cells, rounded up to 42, and the
        // last five are 1 to 5 January.
        for (int i = 0; i < 6; ++i)
            QVERIFY2(!grid.cells[i].isInMonth, qPrintable(grid.cells[i].dayKey));
        QCOMPARE(grid.cells[0].dayKey, QStringLiteral("2024-11-25"));
        QCOMPARE(grid.cells[6].dayKey, QStringLiteral("2024-12-01"));
        QVERIFY(grid.cells[6].isInMonth);
        QCOMPARE(grid.cells.last().dayKey, QStringLiteral("2025-01-05"));
    }

    void compactnessFollowsTheRowHeight_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("compact");
        // The height is shared out among the rows: 420 / 4 gives 105, which is roomy, while 420 /
        // 6 gives 70, which is compact.
        QTest::newRow("four rows at 420") << 420.0 << 4 << false;
        QTest::newRow("six rows at 420") << 420.0 << 6 << true;
        // 540 / 6 is the limit itself: a row must be lower than 90 to count as compact.
        QTest::newRow("rows of exactly 90") << 540.0 << 6 << false;
        // Without rows there is no row height to judge, and the answer must still be false.
        QTest::newRow("no rows") << 420.0 << 0 << false;
    }

    void compactnessFollowsTheRowHeight()
    {
        QFETCH(double, height);
        QFETCH(int, rows);
        QFETCH(bool, compact);
        QCOMPARE(MonthGrid::isCompact(height, rows), compact);
    }

    void cellsReadTheirDayKeysAndMissingKeysCountAsZero()
    {
        // 29401 seconds is one second more than the goal of 8 hours (28800), the least that can
        // turn the day from met to above.
        const QHash<QString, double> totals{{QStringLiteral("2024-12-09"), 29401},
                                            {QStringLiteral("2024-11-29"), 7200}};
        const QHash<QString, double> timeOff{{QStringLiteral("2024-12-10"), 28800}};
        const auto grid = MonthGrid::make(MonthScene::context(), totals, timeOff);
        const auto cellOf = [&grid](const QString &key) {
            return *std::find_if(grid.cells.begin(), grid.cells.end(),
                                 [&key](const auto &cell) { return cell.dayKey == key; });
        };
        QCOMPARE(cellOf(QStringLiteral("2024-12-09")).status, MonthDayGoalStatus::above);
        QCOMPARE(cellOf(QStringLiteral("2024-12-10")).dayOff, 28800.0);
        QVERIFY(cellOf(QStringLiteral("2024-12-10")).showsTimeOffMark());
        // This key is in neither map, so the lookup has to fall back to zero.
        QCOMPARE(cellOf(QStringLiteral("2024-12-12")).total, 0.0);
        // A neighbouring month's day shows nothing of what it holds.
        QVERIFY(!cellOf(QStringLiteral("2024-11-29")).showsHours());
    }

    void weekdayTitlesAreUpperCaseFromMonday()
    {
        // The titles follow the default locale, so it is fixed here. Weeks in the United States
        // start on Sunday; Monday still comes first because the scene's calendar says so.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const auto grid = MonthGrid::make(MonthScene::context(), {}, {});
        QCOMPARE(grid.weekdayTitles.size(), qsizetype(7));
        QCOMPARE(grid.weekdayTitles.first().longTitle, QStringLiteral("MONDAY"));
        QCOMPARE(grid.weekdayTitles.first().shortTitle, QStringLiteral("MON"));
        QCOMPARE(grid.weekdayTitles.last().longTitle, QStringLiteral("SUNDAY"));
        // The default locale belongs to the whole process and would otherwise reach the tests that
        // run after this one.
        QLocale::setDefault(QLocale::c());
    }

    void legendKeys_data()
    {
        QTest::addColumn<GoalMode>("mode");
        QTest::addColumn<double>("weeklyGoalHours");
        QTest::addColumn<int>("workDays");
        QTest::addColumn<QDateTime>("month");
        QTest::addColumn<bool>("goalLegend");
        QTest::addColumn<bool>("futureKey");
        QTest::addColumn<QString>("help");
        // The expected texts come from the same lookup as the grid's, so a change of wording does
        // not break the table.
        const QString goalHelp = localizedText(QStringLiteral("month.hour_blocks.goal_help"));
        const QString plainHelp = localizedText(QStringLiteral("month.hour_blocks.legend"));
        QTest::newRow("current month with a goal")
            << GoalMode::daily << 40.0 << 5 << local(12, 1) << true << true << goalHelp;
        // Only the mode none changes the help text. The next two rows have a mode but no usable
        // goal: they lose the goal legend and keep the goal help.
        QTest::newRow("goal mode none") << GoalMode::none << 40.0 << 5 << local(12, 1) << false << true << plainHelp;
        QTest::newRow("no work days") << GoalMode::weekly << 40.0 << 0 << local(12, 1) << false << true << goalHelp;
        QTest::newRow("no weekly hours") << GoalMode::weekly << 0.0 << 5 << local(12, 1) << false << true << goalHelp;
        // Now stays at 11 December in all rows, so November has no day ahead, while all of January
        // 2025 lies ahead.
        QTest::newRow("past month") << GoalMode::daily << 40.0 << 5 << local(11, 1) << true << false << goalHelp;
        QTest::newRow("next month") << GoalMode::daily << 40.0 << 5 << local(1, 1, 0, 0, 2025) << true << true
                                    << goalHelp;
    }

    void legendKeys()
    {
        QFETCH(GoalMode, mode);
        QFETCH(double, weeklyGoalHours);
        QFETCH(int, workDays);
        QFETCH(QDateTime, month);
        QFETCH(bool, goalLegend);
        QFETCH(bool, futureKey);
        QFETCH(QString, help);
        const auto grid =
            MonthGrid::make(MonthScene::context(MonthScene::goal(mode, weeklyGoalHours, workDays), month), {}, {});
        QCOMPARE(grid.showsGoalLegend, goalLegend);
        QCOMPARE(grid.showsFutureDaysKey, futureKey);
        QCOMPARE(grid.legendHelpText, help);
    }

    void theLastDayOfTheMonthBeingTodayLeavesNoFutureKey()
    {
        MonthCellContext context = MonthScene::context();
        // Half an hour before midnight in Berlin it is still the 31st, and today itself does not
        // count as a future day.
        context.now = local(12, 31, 23, 30);
        // Adjacent January days lie ahead, but they are not the month's.
        QVERIFY(!MonthGrid::make(context, {}, {}).showsFutureDaysKey);
    }
};

TICKWELL_TEST(MonthGridTest)
#include "MonthGridTest.moc"
