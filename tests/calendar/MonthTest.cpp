/*
 * Checks a calendar month with its days and its Monday-first grid, then the scale that shows a
 * day's hours as blocks, and last the names and titles of the goal states. A month is built from a
 * moment inside it, and its days are compared as local midnights in Berlin time. The scale is
 * tested without a month: it takes the goal settings and time off, and turns tracked seconds into
 * the fill of single blocks.
 */
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "calendar/Month.h"
#include "calendar/MonthDayGoalStatus.h"
#include "calendar/MonthHourScale.h"
#include "platform/LocalizedText.h"

#include <QTest>
#include <limits>

class MonthTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { defaultZone.emplace("Europe/Berlin"); }
    void cleanupTestCase() { defaultZone.reset(); }

    void monthStartsAtTheFirstMidnight()
    {
        const Month month(LocalCalendar::dateAt(QDate(2024, 2, 15), QTime(10, 0)), LocalCalendar());
        // Berlin is one hour ahead of UTC in winter, so midnight on 1 February is 23:00 UTC on the
        // day before.
        QCOMPARE(month.start, QDateTime(QDate(2024, 1, 31), QTime(23, 0), Qt::UTC));
        const QList<QDateTime> days = month.days();
        QCOMPARE(days.size(), 29);
        QCOMPARE(days.first(), month.start);
        QCOMPARE(days.last(), LocalCalendar::startOfDay(QDate(2024, 2, 29)));
    }

    void monthWithAClockChangeKeepsItsMidnights()
    {
        // The moment lies in summer time but the month began in winter time. Using the later
        // offset for the start would give 22:00 UTC on 29 February, which is 23:00 local time and
        // not midnight.
        const Month month(LocalCalendar::dateAt(QDate(2024, 3, 31), QTime(23, 30)), LocalCalendar());
        const QList<QDateTime> days = month.days();
        QCOMPARE(days.size(), 31);
        for (int i = 0; i < days.size(); ++i) {
            QCOMPARE(days[i].toLocalTime().date(), QDate(2024, 3, 1 + i));
            QCOMPARE(days[i].toLocalTime().time(), QTime(0, 0));
        }
    }

    void gridCoversWholeWeeks_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("gridStart");
        QTest::addColumn<int>("cells");
        QTest::addColumn<QDate>("gridEnd");
        // Three days from January and 29 in February make 32, so three days of March fill the
        // fifth row.
        QTest::newRow("February 2024 starts on Thursday")
            << QDate(2024, 2, 1) << QDate(2024, 1, 29) << 35 << QDate(2024, 3, 3);
        QTest::newRow("July 2024 starts on Monday")
            << QDate(2024, 7, 1) << QDate(2024, 7, 1) << 35 << QDate(2024, 8, 4);
        // The month begins on a Monday and has 28 days, so no fifth row may be added for padding.
        QTest::newRow("February 2021 fills four rows")
            << QDate(2021, 2, 1) << QDate(2021, 2, 1) << 28 << QDate(2021, 2, 28);
        // Six days of November come first: 6 + 31 = 37 cells need a sixth row, which ends on 5
        // January.
        QTest::newRow("December 2024 starts on Sunday")
            << QDate(2024, 12, 1) << QDate(2024, 11, 25) << 42 << QDate(2025, 1, 5);
        QTest::newRow("March 2024 has the spring change")
            << QDate(2024, 3, 1) << QDate(2024, 2, 26) << 35 << QDate(2024, 3, 31);
    }
    void gridCoversWholeWeeks()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, gridStart);
        QFETCH(int, cells);
        QFETCH(QDate, gridEnd);
        // The first weekday of the given calendar does not matter: the grid is Monday-first.
        const Month month(LocalCalendar::dateAt(first.addDays(9), QTime(12, 0)), LocalCalendar(LocalCalendar::sunday));
        const QList<QDateTime> grid = month.gridDays();
        QCOMPARE(grid.size(), cells);
        QCOMPARE(grid.first(), LocalCalendar::startOfDay(gridStart));
        QCOMPARE(grid.last(), LocalCalendar::startOfDay(gridEnd));
        QCOMPARE(grid.first().toLocalTime().date().dayOfWeek(), int(Qt::Monday));
        // Going through each cell shows that the days follow one another with no gap or repeat,
        // also across month ends and the clock change.
        for (int i = 1; i < grid.size(); ++i)
            QCOMPARE(grid[i].toLocalTime().date(), gridStart.addDays(i));
    }

    // The start belongs to the month and the next month's start does not, so a moment on the
    // boundary falls into one month only. One millisecond either side tests both edges.
    void containsIsHalfOpen()
    {
        const Month month(LocalCalendar::dateAt(QDate(2024, 3, 10), QTime(9, 0)), LocalCalendar());
        const QDateTime next = LocalCalendar::startOfDay(QDate(2024, 4, 1));
        QVERIFY(month.contains(month.start));
        QVERIFY(month.contains(next.addMSecs(-1)));
        QVERIFY(!month.contains(next));
        QVERIFY(!month.contains(month.start.addMSecs(-1)));
    }

    void firstWeekdayOfTheGivenCalendarDoesNotMatter()
    {
        const QDateTime date = LocalCalendar::dateAt(QDate(2024, 5, 20), QTime(8, 0));
        QCOMPARE(Month(date, LocalCalendar(LocalCalendar::sunday)), Month(date, LocalCalendar(LocalCalendar::monday)));
        // The month replaces the calendar's first weekday with Monday, which is why the two months
        // above compare equal.
        QCOMPARE(Month(date, LocalCalendar(7)).calendar.firstWeekday(), LocalCalendar::monday);
    }

    void hourScale_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("workDays");
        QTest::addColumn<double>("hours");
        QTest::addColumn<double>("timeOff");
        QTest::addColumn<double>("dailyGoal");
        QTest::addColumn<bool>("hasGoal");
        QTest::newRow("40 over 5") << int(GoalMode::weekly) << 5 << 40.0 << 0.0 << 28800.0 << true;
        // The goal in seconds is worked out whatever the mode, so callers have to look at hasGoal
        // before they treat it as a goal.
        QTest::newRow("mode none still computes") << int(GoalMode::none) << 5 << 40.0 << 0.0 << 28800.0 << false;
        // A remaining goal of 0 doesn't mean that there is none: hasGoal depends on the settings,
        // not on the time off.
        QTest::newRow("full day off keeps the goal") << int(GoalMode::daily) << 5 << 40.0 << 28800.0 << 0.0 << true;
        // 28800 - 40000 would be negative, so the goal stops at 0.
        QTest::newRow("more time off than goal") << int(GoalMode::daily) << 5 << 40.0 << 40000.0 << 0.0 << true;
        QTest::newRow("part day off") << int(GoalMode::weekly) << 5 << 40.0 << 3600.0 << 25200.0 << true;
        QTest::newRow("no work days") << int(GoalMode::weekly) << 0 << 40.0 << 0.0 << 0.0 << false;
        QTest::newRow("zero hours") << int(GoalMode::weekly) << 5 << 0.0 << 0.0 << 0.0 << false;
        // The infinite value is passed on in dailyGoalSeconds, and only hasGoal marks it as
        // unusable.
        QTest::newRow("infinite hours") << int(GoalMode::weekly) << 5 << qInf() << 0.0 << qInf() << false;
        // Subtracting NaN would spread it to the goal; the expected result is 0 with the goal
        // still present.
        QTest::newRow("time off not a number") << int(GoalMode::weekly) << 5 << 40.0 << qQNaN() << 0.0 << true;
    }
    void hourScale()
    {
        QFETCH(int, mode);
        QFETCH(int, workDays);
        QFETCH(double, hours);
        QFETCH(double, timeOff);
        QFETCH(double, dailyGoal);
        QFETCH(bool, hasGoal);
        const MonthHourScale scale(GoalMode(mode), workDays, hours, timeOff);
        QCOMPARE(scale.dailyGoalSeconds, dailyGoal);
        QCOMPARE(scale.hasGoal, hasGoal);
        // The layout is the same in each row whatever the goal: three rows of four make twelve
        // blocks, with indices 0 to 11.
        QCOMPARE(scale.rowCount, 3);
        QCOMPARE(scale.columnCount, 4);
    }

    void blockFill_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("fill");
        QTest::newRow("first block after one hour") << 0 << 3600.0 << 1.0;
        QTest::newRow("2.5 h: second block full") << 1 << 9000.0 << 1.0;
        // Each block stands for one hour. 9000 s are 2.5 hours, so blocks 0 and 1 are full and
        // block 2 holds the remaining 1800 of 3600 s.
        QTest::newRow("2.5 h: third block half") << 2 << 9000.0 << 0.5;
        QTest::newRow("2.5 h: fourth block empty") << 3 << 9000.0 << 0.0;
        QTest::newRow("last block after twelve hours") << 11 << 43200.0 << 1.0;
        // 72000 s are 20 hours, enough to fill a block 12 if there were one, so the 0 here must
        // come from the index limit.
        QTest::newRow("index 12 is outside") << 12 << 72000.0 << 0.0;
        QTest::newRow("negative index") << -1 << 72000.0 << 0.0;
        // Infinite time gives an empty block, not a full one, so limiting the value to 1 is not
        // enough.
        QTest::newRow("infinite seconds") << 0 << qInf() << 0.0;
        QTest::newRow("seconds not a number") << 0 << qQNaN() << 0.0;
        QTest::newRow("negative seconds") << 0 << -100.0 << 0.0;
    }
    void blockFill()
    {
        QFETCH(int, index);
        QFETCH(double, seconds);
        QFETCH(double, fill);
        QCOMPARE(MonthHourScale(GoalMode::weekly, 5, 40, 0).blockFill(index, seconds), fill);
    }

    void goalStatusRawValuesAndTitles()
    {
        QCOMPARE(enumFromRaw<MonthDayGoalStatus>(QStringLiteral("met")), MonthDayGoalStatus::met);
        // Raw values are matched by exact case, and an unknown one gives an empty optional instead
        // of a default state.
        QCOMPARE(enumFromRaw<MonthDayGoalStatus>(QStringLiteral("Met")), std::nullopt);
        QCOMPARE(rawValue(MonthDayGoalStatus::inProgress), QStringLiteral("inProgress"));
        // Looping over allCases takes in states added there later. A title equal to its own key
        // counts as a missing text.
        for (const MonthDayGoalStatus status : allCases<MonthDayGoalStatus>()) {
            const QString key = QStringLiteral("month.goal.") + rawValue(status);
            QCOMPARE(title(status), localizedText(key));
            QVERIFY2(title(status) != key, qPrintable(key + QStringLiteral(" has no text")));
        }
    }

private:
    std::optional<TimeZoneGuard> defaultZone;
};

TICKWELL_TEST(MonthTest)
#include "MonthTest.moc"
