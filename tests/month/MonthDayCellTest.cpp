/*
 * Checks how a day cell is worked out from a day, a context, the logged seconds and the seconds of
 * time off. Most tests pass these to MonthDayCell::make and read the finished fields, so no store
 * or app model is involved. The dates are fixed around a today of 11 December 2024, which decides
 * what counts as past, future or outside the month. The tests on hour blocks build the scale
 * directly and look at each block's fill and its place relative to the goal.
 */
#include "MonthScene.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "month/MonthDayCell.h"
#include "month/MonthHourBlock.h"
#include "platform/LocalizedText.h"
#include "time/DateFormatter.h"

#include <QTest>
#include <limits>

using MonthScene::local;

// One day cell: its goal status, its texts and its hour blocks.
class MonthDayCellTest : public QObject
{
    Q_OBJECT

    // For the whole class: the data tables make their dates in it too.
    TimeZoneGuard zone{"Europe/Berlin"};

private slots:
    // 40 hours over 5 work days give a goal of 28800 s. It is met within 600 s either way, both
    // ends included: 28200 and 29400 are met, 28199 is below and 29401 is above.
    void statusAgainstTheGoal_data()
    {
        QTest::addColumn<QDateTime>("day");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("dayOff");
        QTest::addColumn<GoalMode>("mode");
        QTest::addColumn<int>("workDays");
        QTest::addColumn<MonthDayGoalStatus>("status");

        const QDateTime past = local(12, 9);
        const QDateTime today = local(12, 11);
        const QDateTime future = local(12, 12);
        const auto daily = GoalMode::daily;
        QTest::newRow("lower end of the band is met")
            << past << 28200.0 << 0.0 << daily << 5 << MonthDayGoalStatus::met;
        QTest::newRow("below the band") << past << 28199.0 << 0.0 << daily << 5 << MonthDayGoalStatus::below;
        QTest::newRow("upper end of the band is met")
            << past << 29400.0 << 0.0 << daily << 5 << MonthDayGoalStatus::met;
        QTest::newRow("above the band") << past << 29401.0 << 0.0 << daily << 5 << MonthDayGoalStatus::above;
        // The same 28199 s that are below on a past day are only in progress today, as the day can
        // still reach its goal.
        QTest::newRow("short today is in progress")
            << today << 28199.0 << 0.0 << daily << 5 << MonthDayGoalStatus::inProgress;
        QTest::newRow("met today") << today << 28800.0 << 0.0 << daily << 5 << MonthDayGoalStatus::met;
        // 30000 s would be above the goal on a past day, but a day ahead is not judged at all.
        QTest::newRow("future day") << future << 30000.0 << 0.0 << daily << 5 << MonthDayGoalStatus::neutral;
        // A day with nothing logged is not a missed goal, so it stays neutral and not below.
        QTest::newRow("nothing logged") << past << 0.0 << 0.0 << daily << 5 << MonthDayGoalStatus::neutral;
        // 28800 s off use up the whole goal. Nothing is left to judge the logged hour against, so
        // it is not above either.
        QTest::newRow("time off covers the goal")
            << past << 3600.0 << 28800.0 << daily << 5 << MonthDayGoalStatus::neutral;
        // 28800 s less 14400 s off leave 14400 s, which the logged time meets exactly.
        QTest::newRow("time off lowers the goal")
            << past << 14400.0 << 14400.0 << daily << 5 << MonthDayGoalStatus::met;
        QTest::newRow("goal mode none") << past << 3600.0 << 0.0 << GoalMode::none << 5 << MonthDayGoalStatus::neutral;
        // In weekly mode the week's 40 hours are still spread over the work days, so one hour
        // falls short of eight.
        QTest::newRow("weekly goal judges days too")
            << past << 3600.0 << 0.0 << GoalMode::weekly << 5 << MonthDayGoalStatus::below;
        // With no work days there is nothing to divide the weekly hours by. The day must come out
        // neutral, not judged against an infinite goal.
        QTest::newRow("no work days") << past << 3600.0 << 0.0 << daily << 0 << MonthDayGoalStatus::neutral;
        // One hour on a past day would be below inside the month. Lying in November makes it
        // neutral.
        QTest::newRow("day of the previous month")
            << local(11, 29) << 3600.0 << 0.0 << daily << 5 << MonthDayGoalStatus::neutral;
        // Comparisons of NaN with the ends of the band are false, so without a rule of its own the
        // status would depend on the order of the checks.
        QTest::newRow("not a number") << past << std::numeric_limits<double>::quiet_NaN() << 0.0 << daily << 5
                                      << MonthDayGoalStatus::neutral;
        // Infinity is greater than any goal, yet it must not be shown as above.
        QTest::newRow("infinite") << past << std::numeric_limits<double>::infinity() << 0.0 << daily << 5
                                  << MonthDayGoalStatus::neutral;
    }

    void statusAgainstTheGoal()
    {
        QFETCH(QDateTime, day);
        QFETCH(double, total);
        QFETCH(double, dayOff);
        QFETCH(GoalMode, mode);
        QFETCH(int, workDays);
        QFETCH(MonthDayGoalStatus, status);
        const auto cell =
            MonthDayCell::make(day, MonthScene::context(MonthScene::goal(mode, 40, workDays)), total, dayOff);
        QCOMPARE(cell.status, status);
    }

    // Saturday's go-live on a profile that hides the weekend: its time shows, with no goal to miss.
    void aHiddenWeekdayCountsNoGoal()
    {
        const QDateTime saturday = local(12, 7, 9);
        auto context = MonthScene::context();
        // Checked before the weekend is hidden: a Saturday is judged like other days, so the
        // change below comes from the hidden weekdays alone.
        QCOMPARE(MonthDayCell::make(saturday, context, 9900, 0).status, MonthDayGoalStatus::below);
        // The 7 is Saturday, the day this test uses.
        context.hiddenWeekdays = {LocalCalendar::sunday, 7};
        const auto cell = MonthDayCell::make(saturday, context, 9900, 0);
        QCOMPARE(cell.status, MonthDayGoalStatus::neutral);
        // The goal itself is gone, not just the status, so nothing that reads the goal or the
        // scale can still count the day as short.
        QCOMPARE(cell.dailyGoal, 0.0);
        QVERIFY(!cell.scale.hasGoal);
        QCOMPARE(cell.hoursText, QStringLiteral("2:45"));
        // The weekdays around it keep theirs.
        QCOMPARE(MonthDayCell::make(local(12, 6, 9), context, 9900, 0).status, MonthDayGoalStatus::below);
    }

    void timeOffCoveringTheGoalStillShowsItsMarkAndLeavesNoGoalToFill()
    {
        // 30000 s off exceed the 28800 s goal by 1200 s. The remainder stops at zero and does not
        // turn negative.
        const auto cell = MonthDayCell::make(local(12, 9), MonthScene::context(), 3600, 30000);
        QVERIFY(cell.showsTimeOffMark());
        QCOMPARE(cell.remainingGoal, 0.0);
        QCOMPARE(cell.scale.dailyGoalSeconds, 0.0);
        // The goal still exists but is used up, which differs from having none: here every block
        // lies beyond the goal, while without a goal no block does.
        QVERIFY(cell.scale.hasGoal);
        const auto blocks = MonthHourBlock::of(cell.scale, cell.total);
        QVERIFY(std::all_of(blocks.begin(), blocks.end(), [](const auto &block) { return block.beyondGoal; }));
    }

    void dayFlags()
    {
        const auto context = MonthScene::context();
        const auto today = MonthDayCell::make(local(12, 11, 9), context, 0, 0);
        // The cell was made from 9:00 and must hold the start of that day.
        QCOMPARE(today.date, local(12, 11));
        QCOMPARE(today.dayKey, QStringLiteral("2024-12-11"));
        QVERIFY(today.isToday && today.isInMonth && !today.isFuture && !today.isShaded());

        // 14 December 2024 is a Saturday three days after today, so one cell shows both the
        // weekend and the future flag.
        const auto saturdayAhead = MonthDayCell::make(local(12, 14), context, 0, 0);
        QVERIFY(saturdayAhead.isFuture && saturdayAhead.isWeekend);
        QVERIFY(saturdayAhead.showsFutureHatch() && saturdayAhead.isShaded());

        // A day of the next month lies ahead but never gets the hatch, and shows no hours.
        const auto nextMonth = MonthDayCell::make(local(1, 2, 0, 0, 2025), context, 7200, 3600);
        QVERIFY(nextMonth.isFuture && !nextMonth.isInMonth);
        QVERIFY(!nextMonth.showsFutureHatch() && nextMonth.isShaded());
        // Two hours logged and one hour off were passed in, so both stay hidden because of the
        // month and not because they are zero.
        QVERIFY(!nextMonth.showsHours() && !nextMonth.showsTimeOffMark());
    }

    void texts_data()
    {
        QTest::addColumn<QDateTime>("day");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("dayOff");
        QTest::addColumn<QString>("base");

        // Expected texts are looked up by key like this one, so the rows do not depend on the
        // language in use.
        const QString separator = localizedText(QStringLiteral("common.list_separator"));
        // The hour passed in is not mentioned: for a day outside the month the text only says that
        // it belongs to another one.
        QTest::newRow("adjacent month") << local(11, 30) << 3600.0 << 0.0
                                        << localizedText(QStringLiteral("month.adjacent_month"));
        QTest::newRow("logged time") << local(12, 9) << 5400.0 << 0.0
                                     << localizedText(QStringLiteral("month.logged_time"), {QStringLiteral("1:30")});
        QTest::newRow("future") << local(12, 20) << 0.0 << 0.0 << localizedText(QStringLiteral("week.future.message"));
        QTest::newRow("empty") << local(12, 9) << 0.0 << 0.0 << localizedText(QStringLiteral("week.empty.message"));
        // Time off does not replace the message for an empty day. It is added after the separator.
        QTest::newRow("day off") << local(12, 10) << 0.0 << 14400.0
                                 << localizedText(QStringLiteral("week.empty.message")) + separator
                                        + localizedText(QStringLiteral("day_off.amount_description"),
                                                        {QStringLiteral("4:00"), QStringLiteral("4:00")});
        // Time off is left out as well outside the month, so the text equals that of the first
        // row.
        QTest::newRow("day off on another month's day")
            << local(11, 30) << 0.0 << 14400.0 << localizedText(QStringLiteral("month.adjacent_month"));
    }

    void texts()
    {
        QFETCH(QDateTime, day);
        QFETCH(double, total);
        QFETCH(double, dayOff);
        QFETCH(QString, base);
        // Without a goal nothing is judged, so label and help carry the base text unwrapped.
        const auto cell = MonthDayCell::make(day, MonthScene::context(MonthScene::goal(GoalMode::none)), total, dayOff);
        QCOMPARE(cell.baseText, base);
        QCOMPARE(cell.helpText, base);
        QCOMPARE(cell.accessibilityLabel,
                 localizedText(QStringLiteral("month.day.accessibility"), {fullDateFormatter().format(day), base}));
    }

    void aJudgedDayWrapsItsLabelAndHelp()
    {
        // 7:00 logged against 8:00 less 2:00 off: above the remaining 6:00.
        const auto cell = MonthDayCell::make(local(12, 9), MonthScene::context(), 25200, 7200);
        // 28800 s less 7200 s off leave 21600 s, met up to 22200 s. The 25200 s logged lie past
        // that.
        QCOMPARE(cell.status, MonthDayGoalStatus::above);
        const QString separator = localizedText(QStringLiteral("common.list_separator"));
        // The two amounts are the time off and the goal left after it, in that order. Swapping
        // them would still give a readable but wrong sentence.
        const QString base = localizedText(QStringLiteral("month.logged_time"), {QStringLiteral("7:00")}) + separator
                             + localizedText(QStringLiteral("day_off.amount_description"),
                                             {QStringLiteral("2:00"), QStringLiteral("6:00")});
        QCOMPARE(cell.baseText, base);
        // The label is nested: the base text goes into the goal sentence, and that goes after the
        // date. The help text is not built from the base but from the status, the logged time and
        // the remaining goal, with a shorter note on time off.
        const QString wrapped = localizedText(QStringLiteral("month.goal.accessibility"), {base, title(cell.status)});
        QCOMPARE(cell.accessibilityLabel, localizedText(QStringLiteral("month.day.accessibility"),
                                                        {fullDateFormatter().format(local(12, 9)), wrapped}));
        QCOMPARE(cell.helpText, localizedText(QStringLiteral("month.goal.day_help"),
                                              {title(cell.status), QStringLiteral("7:00"), QStringLiteral("6:00")})
                                    + separator
                                    + localizedText(QStringLiteral("day_off.amount_short"), {QStringLiteral("2:00")}));
    }

    // A cell has twelve blocks of one hour, so only time past 43200 s overflows. For 48600 s that
    // is 5400 s, or 1:30, while the hours text still shows the full 13:30.
    void hoursAndOverflow_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("overflow");
        QTest::newRow("within the blocks") << 5400.0 << "1:30" << QString();
        // Twelve full hours fit exactly, so the limit itself gives no overflow.
        QTest::newRow("exactly twelve hours") << 43200.0 << "12:00" << QString();
        QTest::newRow("13 h 30 min") << 48600.0 << "13:30"
                                     << "1:30";
        // An infinite total is shown as no time at all and must not produce an overflow either.
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "0:00" << QString();
    }

    void hoursAndOverflow()
    {
        QFETCH(double, total);
        QFETCH(QString, hours);
        QFETCH(QString, overflow);
        const auto cell = MonthDayCell::make(local(12, 9), MonthScene::context(), total, 0);
        QCOMPARE(cell.hoursText, hours);
        // A row without overflow expects the cell to hold no overflow text, which is stricter than
        // accepting one that says zero.
        if (overflow.isEmpty())
            QVERIFY(!cell.overflowText);
        else
            QCOMPARE(cell.overflowText, localizedText(QStringLiteral("month.hour_blocks.overflow"), {overflow}));
    }

    // A fill is the share of its hour that is logged, from 0 to 1: 5400 s give 1 and 0.5, then
    // zeros. The last column is the index of the first block that starts at or after the goal, so
    // an 8-hour goal gives 8.
    void blocks_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("weeklyGoalHours");
        QTest::addColumn<QList<double>>("fills");
        QTest::addColumn<int>("firstBeyondGoal");
        QTest::newRow("nothing") << 0.0 << 40.0 << QList<double>(12, 0.0) << 8;
        QTest::newRow("an hour and a half")
            << 5400.0 << 40.0 << QList<double>{1, 0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0} << 8;
        QTest::newRow("twelve hours") << 43200.0 << 40.0 << QList<double>(12, 1.0) << 8;
        // 50000 s are almost 13.9 hours, but no fill goes past 1 and no thirteenth block is added.
        QTest::newRow("more than twelve hours") << 50000.0 << 40.0 << QList<double>(12, 1.0) << 8;
        // 38 h over 5 days: 7.6 h, so block 7 (the eighth hour) still lies inside the goal.
        QTest::newRow("goal 7.6 hours") << 0.0 << 38.0 << QList<double>(12, 0.0) << 8;
        // 41 hours over 5 days give 8.2. Block 8 starts at hour 8.0, still inside the goal, so
        // block 9 is the first beyond it.
        QTest::newRow("goal 8.2 hours") << 0.0 << 41.0 << QList<double>(12, 0.0) << 9;
    }

    void blocks()
    {
        QFETCH(double, seconds);
        QFETCH(double, weeklyGoalHours);
        QFETCH(QList<double>, fills);
        QFETCH(int, firstBeyondGoal);
        const MonthHourScale scale(GoalMode::daily, 5, weeklyGoalHours, 0);
        const auto blocks = MonthHourBlock::of(scale, seconds);
        // Has to come before the loop: QCOMPARE leaves the test on failure, so the indexes up to
        // 11 are never used on a shorter list.
        QCOMPARE(blocks.size(), qsizetype(12));
        for (int i = 0; i < 12; ++i) {
            // QCOMPARE allows doubles a small relative difference, which is nothing at zero, so an
            // empty block has to be exactly 0.
            QCOMPARE(blocks[i].fill, fills[i]);
            QCOMPARE(blocks[i].beyondGoal, i >= firstBeyondGoal);
        }
    }

    void withoutAGoalNoBlockIsBeyondIt()
    {
        // Work days and weekly hours are still passed in, so the mode alone has to switch the goal
        // off.
        const auto blocks = MonthHourBlock::of(MonthHourScale(GoalMode::none, 5, 40, 0), 3600);
        QVERIFY(std::none_of(blocks.begin(), blocks.end(), [](const auto &block) { return block.beyondGoal; }));
    }
};

TICKWELL_TEST(MonthDayCellTest)
#include "MonthDayCellTest.moc"
