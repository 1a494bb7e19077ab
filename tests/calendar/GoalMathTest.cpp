/*
 * Checks the arithmetic of working-time goals: the rounded daily goal, the days that fell short,
 * the usual start as an instant and the seconds expected up to a given moment. Helpers build one
 * fixed week whose days are named by index, 0 for Monday to 6 for Sunday, and turn lists of
 * seconds into tables keyed by the start of the day. Each GoalMath is given its settings, its
 * current moment and its calendar, so the results follow from the row and not from the real clock.
 */
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "calendar/GoalMath.h"

#include <QTest>

namespace {

// The week of Monday 4 March 2024; no clock change in it in either test zone.
QDateTime dayOfWeek(int index)
{
    return LocalCalendar::startOfDay(QDate(2024, 3, 4).addDays(index));
}

// The same day index as in dayOfWeek, but with a time of day, so localTime(3, 15) is Thursday at
// 15:00.
QDateTime localTime(int dayIndex, int hour, int minute = 0)
{
    return LocalCalendar::dateAt(QDate(2024, 3, 4).addDays(dayIndex), QTime(hour, minute));
}

QList<QDateTime> week()
{
    QList<QDateTime> days;
    for (int i = 0; i < 7; ++i)
        days.append(dayOfWeek(i));
    return days;
}

// Gives a daily goal of 40 * 3600 / 5 = 28800 s, on which the expected numbers below rest. Fields
// not set here keep the defaults of Settings; tests change single fields on the returned copy.
GoalMath::Settings fortyOverFive()
{
    GoalMath::Settings settings;
    settings.mode = GoalMode::weekly;
    settings.weeklyGoalHours = 40;
    settings.workDaysPerWeek = 5;
    return settings;
}

// The position in the list is the day index, and the keys come from dayOfWeek so that they match
// the entries of week().
DaySeconds table(const QList<double> &perDay)
{
    DaySeconds result;
    for (qsizetype i = 0; i < perDay.size(); ++i) {
        // Days with 0 get no entry at all, so the code under test also has to cope with a day that
        // is missing from the table.
        if (perDay[i] != 0)
            result.insert(dayOfWeek(int(i)), perDay[i]);
    }
    return result;
}

QList<int> indicesOf(const QSet<QDateTime> &days)
{
    QList<int> indices;
    for (const QDateTime &day : days)
        indices.append(int(dayOfWeek(0).daysTo(day)));
    // A QSet has no fixed order, so the indices are sorted before they can be compared with a
    // list.
    std::sort(indices.begin(), indices.end());
    return indices;
}

} // namespace

class GoalMathTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { defaultZone.emplace("Europe/Berlin"); }
    void cleanupTestCase() { defaultZone.reset(); }

    void dailyGoalRoundsHalvesAwayFromZero_data()
    {
        QTest::addColumn<double>("hours");
        QTest::addColumn<int>("days");
        QTest::addColumn<double>("goal");
        QTest::newRow("38 over 5") << 38.0 << 5 << 27360.0;
        QTest::newRow("40 over 5") << 40.0 << 5 << 28800.0;
        QTest::newRow("10 over 3") << 10.0 << 3 << 12000.0;
        // This gives 0.5 s, the only row that needs rounding. Rounding halves to the even number
        // would give 0 instead of 1.
        QTest::newRow("half second rounds up") << 0.5 / 3600 << 1 << 1.0;
        // Zero or negative work days must give a goal of 0 rather than a division by zero or a
        // negative goal.
        QTest::newRow("no work days") << 40.0 << 0 << 0.0;
        QTest::newRow("negative work days") << 40.0 << -2 << 0.0;
    }
    void dailyGoalRoundsHalvesAwayFromZero()
    {
        QFETCH(double, hours);
        QFETCH(int, days);
        QFETCH(double, goal);
        GoalMath::Settings settings = fortyOverFive();
        settings.weeklyGoalHours = hours;
        settings.workDaysPerWeek = days;
        // The extra parentheses are needed: the preprocessor would otherwise split the macro's
        // arguments at the commas inside the braces.
        QCOMPARE((GoalMath{settings, localTime(3, 12), LocalCalendar()}.dailyGoal()), goal);
    }

    // Today is Thursday (index 3); the daily goal is 28800 s.
    void deficitDays_data()
    {
        QTest::addColumn<QList<double>>("tracked");
        QTest::addColumn<QList<double>>("timeOff");
        QTest::addColumn<QList<int>>("expected");
        // Monday is 8800 s short and Wednesday 1200 s over, so the week is behind. Tuesday has no
        // time at all and is not reported.
        QTest::newRow("week behind: only the short day with time")
            << QList<double>{20000, 0, 30000, 0} << QList<double>{} << QList<int>{0};
        // Monday and Wednesday together have 58000 s against 2 * 28800 = 57600 s, so Monday's
        // shortfall is made up.
        QTest::newRow("week ahead overall") << QList<double>{20000, 0, 38000, 0} << QList<double>{} << QList<int>{};
        // Monday lacks 800 s, more than the tolerated 600 s, but today is already 1200 s over its
        // goal and makes up for it.
        QTest::newRow("today's surplus covers the week")
            << QList<double>{28000, 0, 0, 30000} << QList<double>{} << QList<int>{};
        // Today is 18800 s short but not over yet, so it is neither reported nor hides Monday.
        QTest::newRow("today's shortfall does not count")
            << QList<double>{28000, 0, 0, 10000} << QList<double>{} << QList<int>{0};
        // Both days lack exactly 600 s, so the tolerance includes its limit and applies to each
        // day, not to the sum of 1200 s.
        QTest::newRow("ten minutes short is tolerated")
            << QList<double>{28200, 28200, 0, 0} << QList<double>{} << QList<int>{};
        // Monday's goal drops to 0, so its 100 s are no shortfall; Tuesday is still 8800 s short.
        QTest::newRow("full day off has goal 0")
            << QList<double>{100, 20000, 0, 0} << QList<double>{28800} << QList<int>{1};
        // Tuesday's goal is 28800 - 14400 = 14400 s, so its 20000 s are 5600 s over. That doesn't
        // cover the 8800 s missing on Monday.
        QTest::newRow("partial day off lowers the goal")
            << QList<double>{20000, 20000, 0, 0} << QList<double>{0, 14400} << QList<int>{0};
        // The 180000 s from Friday to Sunday would easily cover Monday if they were counted.
        QTest::newRow("future days are ignored")
            << QList<double>{20000, 0, 0, 0, 60000, 60000, 60000} << QList<double>{} << QList<int>{0};
    }
    void deficitDays()
    {
        QFETCH(QList<double>, tracked);
        QFETCH(QList<double>, timeOff);
        QFETCH(QList<int>, expected);
        const GoalMath math{fortyOverFive(), localTime(3, 15), LocalCalendar()};
        QCOMPARE(indicesOf(math.deficitDays(week(), table(tracked), table(timeOff))), expected);
    }

    void noDeficitWithoutAGoal_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("workDays");
        QTest::addColumn<double>("hours");
        QTest::newRow("mode none") << int(GoalMode::none) << 5 << 40.0;
        QTest::newRow("no work days") << int(GoalMode::weekly) << 0 << 40.0;
        QTest::newRow("zero hours") << int(GoalMode::daily) << 5 << 0.0;
        // Comparisons with NaN are false, so a plain test for hours <= 0 would let this value
        // through.
        QTest::newRow("not a number") << int(GoalMode::weekly) << 5 << qQNaN();
    }
    void noDeficitWithoutAGoal()
    {
        QFETCH(int, mode);
        QFETCH(int, workDays);
        QFETCH(double, hours);
        GoalMath::Settings settings = fortyOverFive();
        settings.mode = GoalMode(mode);
        settings.workDaysPerWeek = workDays;
        settings.weeklyGoalHours = hours;
        const GoalMath math{settings, localTime(3, 15), LocalCalendar()};
        // The three past days are far below 28800 s, so with a valid goal they would be reported.
        // An empty result therefore comes from the setting in the row.
        QVERIFY(math.deficitDays(week(), table({1000, 1000, 1000, 0}), {}).isEmpty());
    }

    void usualStartToday_data()
    {
        QTest::addColumn<QByteArray>("timeZone");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("minutes");
        // The rows are built while Berlin time is in force, even the one for New York. A UTC
        // instant keeps its meaning when the test switches zones.
        QTest::addColumn<QDateTime>("expected"); // UTC
        // 540 minutes is 09:00 on the clock, and Berlin is one hour ahead of UTC in early March.
        QTest::newRow("09:00") << QByteArray("Europe/Berlin") << QDate(2024, 3, 7) << 540
                               << QDateTime(QDate(2024, 3, 7), QTime(8, 0), Qt::UTC);
        QTest::newRow("01:30") << QByteArray("Europe/Berlin") << QDate(2024, 3, 7) << 90
                               << QDateTime(QDate(2024, 3, 7), QTime(0, 30), Qt::UTC);
        // 02:30 does not exist on 31 March 2024 in Berlin: the clock jumps to 03:00 (01:00 UTC).
        QTest::newRow("skipped by the clock change") << QByteArray("Europe/Berlin") << QDate(2024, 3, 31) << 150
                                                     << QDateTime(QDate(2024, 3, 31), QTime(1, 0), Qt::UTC);
        // 01:30 happens twice on 3 November 2024 in New York: the first time is still daylight time.
        QTest::newRow("repeated by the clock change") << QByteArray("America/New_York") << QDate(2024, 11, 3) << 90
                                                      << QDateTime(QDate(2024, 11, 3), QTime(5, 30), Qt::UTC);
    }
    void usualStartToday()
    {
        QFETCH(QByteArray, timeZone);
        QFETCH(QDate, day);
        QFETCH(int, minutes);
        QFETCH(QDateTime, expected);
        // The guard has to exist before the local time below is turned into an instant, or 18:00
        // would be taken in Berlin time.
        TimeZoneGuard guard(timeZone);
        GoalMath::Settings settings = fortyOverFive();
        settings.usualStartMinutes = minutes;
        const QDateTime now = LocalCalendar::dateAt(day, QTime(18, 0));
        QCOMPARE((GoalMath{settings, now, LocalCalendar()}.usualStartToday()), expected);
    }

    void usualStartOutsideTheDayGivesNow()
    {
        GoalMath::Settings settings = fortyOverFive();
        const QDateTime now = localTime(3, 10);
        // Minutes 0 to 1439 lie within a day. 1440 is the first value past it and -30 lies before
        // it; both fall back to the current moment unchanged.
        for (int minutes : {24 * 60, -30}) {
            settings.usualStartMinutes = minutes;
            QCOMPARE((GoalMath{settings, now, LocalCalendar()}.usualStartToday()), now);
        }
    }

    void expectedSecondsByNow_data()
    {
        QTest::addColumn<bool>("onlyWorkedDays");
        QTest::addColumn<double>("breakAllowance");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QList<int>>("workedDays");
        QTest::addColumn<QList<double>>("timeOff");
        QTest::addColumn<std::optional<QDateTime>>("firstStartToday");
        QTest::addColumn<double>("expected");
        const std::optional<QDateTime> none;
        // Monday and Tuesday give 57600 s. Today adds 13:00 less 09:00, or 14400 s, less the break
        // of 1800 s, which makes 70200 s. The 09:00 start is not set by the test and comes from
        // the defaults of Settings.
        QTest::newRow("Wednesday 13:00") << false << 1800.0 << localTime(2, 13) << QList<int>{} << QList<double>{}
                                         << none << 70200.0;
        // Six full days would be 172800 s, so the weekly 144000 s passed by the test limits the
        // result.
        QTest::newRow("Sunday evening reaches the cap")
            << false << 1800.0 << localTime(6, 20) << QList<int>{} << QList<double>{} << none << 144000.0;
        // Fourteen hours since 09:00 would be 50400 s, but today counts for at most 28800 s on top
        // of the 86400 s of the three days before.
        QTest::newRow("today's share stops at today's goal")
            << false << 0.0 << localTime(3, 23) << QList<int>{} << QList<double>{} << none << 115200.0;
        // At 08:00 the time since the start is negative; today then adds 0 instead of taking
        // something away.
        QTest::newRow("before the usual start")
            << false << 0.0 << localTime(3, 8) << QList<int>{} << QList<double>{} << none << 86400.0;
        QTest::newRow("a day off today gives no share")
            << false << 0.0 << localTime(3, 15) << QList<int>{} << QList<double>{0, 0, 0, 28800} << none << 86400.0;
        // Only Monday and Wednesday count, 57600 s. Today runs from the first entry at 08:30, not
        // from 09:00: 12600 s less the break of 1800 s gives 10800 s.
        QTest::newRow("worked days and today's first entry")
            << true << 1800.0 << localTime(3, 12) << QList<int>{0, 2} << QList<double>{}
            << std::optional<QDateTime>(localTime(3, 8, 30)) << 68400.0;
        // Without a first entry today adds nothing, even though it is already past the usual
        // start.
        QTest::newRow("worked days, nothing today")
            << true << 1800.0 << localTime(3, 12) << QList<int>{0, 2} << QList<double>{} << none << 57600.0;
        // Six worked days give 172800 s and today its full 28800 s; the sum stays above the 144000
        // s passed as the limit.
        QTest::newRow("worked days ignore the cap")
            << true << 0.0 << localTime(6, 23) << QList<int>{0, 1, 2, 3, 4, 5} << QList<double>{}
            << std::optional<QDateTime>(localTime(6, 9)) << 201600.0;
    }
    void expectedSecondsByNow()
    {
        QFETCH(bool, onlyWorkedDays);
        QFETCH(double, breakAllowance);
        QFETCH(QDateTime, now);
        QFETCH(QList<int>, workedDays);
        QFETCH(QList<double>, timeOff);
        QFETCH(std::optional<QDateTime>, firstStartToday);
        QFETCH(double, expected);
        GoalMath::Settings settings = fortyOverFive();
        settings.onlyWorkedDays = onlyWorkedDays;
        settings.breakAllowance = breakAllowance;
        QSet<QDateTime> worked;
        for (int index : workedDays)
            worked.insert(dayOfWeek(index));
        const GoalMath math{settings, now, LocalCalendar()};
        QCOMPARE(math.expectedSecondsByNow(week(), worked, table(timeOff), firstStartToday, 144000), expected);
    }

    void expectedSecondsAreZeroWithoutWorkDays()
    {
        GoalMath::Settings settings = fortyOverFive();
        settings.workDaysPerWeek = 0;
        // On Friday at 17:00 a normal setting would expect time, so the 0 comes from the missing
        // work days alone.
        const GoalMath math{settings, localTime(4, 17), LocalCalendar()};
        QCOMPARE(math.expectedSecondsByNow(week(), {}, {}, std::nullopt, 144000), 0.0);
    }

private:
    std::optional<TimeZoneGuard> defaultZone;
};

TICKWELL_TEST(GoalMathTest)
#include "GoalMathTest.moc"
