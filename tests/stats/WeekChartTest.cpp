/*
 * Checks the week chart in two ways. The scale and its grid lines are static functions of
 * WeekChart, fed with plain numbers from data rows. The marks are read from the chart that
 * StatsView builds out of a saved StatsScene, and chart() is called again after a preference or
 * the week changes.
 */
#include "StatsScene.h"
#include "TestRegistry.h"
#include "stats/StatsView.h"

#include <QTest>

// The week overview's hour scale, bars, bands and goal marks.
class WeekChartTest : public QObject
{
    Q_OBJECT

    TimeZoneGuard zone{statsZone};

private slots:
    void scaleTop_data()
    {
        QTest::addColumn<double>("largestHours");
        QTest::addColumn<int>("visibleDays");
        // A negative goal stands for none, since 0 is a goal in its own right.
        QTest::addColumn<double>("goal");
        QTest::addColumn<double>("top");
        // The top is the larger of the longest day and the goal, plus 15 percent: 10 × 1.15 is
        // 11.5, and with 6 hours against 8 the goal wins with 9.2. With neither, it is 1.
        QTest::newRow("10 h against 8") << 10.0 << 7 << 8.0 << 11.5;
        QTest::newRow("6 h against 8") << 6.0 << 7 << 8.0 << 9.2;
        QTest::newRow("empty without goal") << 0.0 << 7 << -1.0 << 1.0;
        QTest::newRow("all weekdays hidden, goal 8") << 0.0 << 0 << 8.0 << 9.2;
        QTest::newRow("all weekdays hidden, no goal") << 0.0 << 0 << -1.0 << 1.0;
        QTest::newRow("zero work days: goal 0") << 3.0 << 7 << 0.0 << 3.45;
        QTest::newRow("no goal") << 5.0 << 7 << -1.0 << 5.75;
    }

    void scaleTop()
    {
        QFETCH(double, largestHours);
        QFETCH(int, visibleDays);
        QFETCH(double, goal);
        QFETCH(double, top);
        StatsScene s;
        const QList<QDateTime> days = Week(StatsScene::march(12)).days().mid(0, visibleDays);
        QHash<QDateTime, double> tracked;
        // Without visible days the list is empty and front() must not be called.
        if (visibleDays > 0)
            tracked.insert(days.front(), largestHours * 3600);
        const auto dailyGoal = goal < 0 ? std::nullopt : std::optional(goal);
        QVERIFY(qFuzzyCompare(WeekChart::chartMaxHours(days, tracked, dailyGoal), top));
    }

    void gridLinesNumberThreeToSix_data()
    {
        QTest::addColumn<double>("top");
        // From the top of an empty week to that of a full 24-hour day, 24 × 1.15 = 27.6.
        for (double top : {1.0, 1.15, 2.3, 3.45, 5.75, 9.2, 11.5, 14.0, 27.6})
            QTest::newRow(qPrintable(QString::number(top))) << top;
    }

    void gridLinesNumberThreeToSix()
    {
        QFETCH(double, top);
        const auto lines = WeekChart::gridLines(top);
        QVERIFY2(lines.size() >= 3 && lines.size() <= 6, qPrintable(QString::number(lines.size())));
        QCOMPARE(lines.front(), 0.0);
        QVERIFY(lines.back() <= top);
    }

    void marksOfTheShownWeek()
    {
        StatsScene s;
        s.f.prefs.setGoalMode(GoalMode::daily);
        s.f.model.setDayOff(StatsScene::march(10), 4 * 3600);
        s.f.model.setDayOff(StatsScene::march(11), 8 * 3600);
        // Ten hours exceed the goal and set the scale to 11.5.
        s.f.entry(StatsScene::march(12, 9), 36000);
        s.save();
        StatsView view(s.f.model);
        const WeekChart &chart = view.chart();
        QCOMPARE(chart.days.size(), 7);
        QCOMPARE(chart.maxHours, 11.5);
        const auto &monday = chart.days[0];
        QVERIFY(monday.hasDayOff);
        // The daily goal of 8 hours less 4 hours off.
        QCOMPARE(*monday.goalSeconds, 4.0 * 3600);
        QCOMPARE(monday.goalText, QStringLiteral("4:00"));
        QCOMPARE(monday.dayOffDescription, s.f.model.dayOffAmountDescription(StatsScene::march(10)));
        const auto &tuesday = chart.days[1];
        QVERIFY(tuesday.hasDayOff);
        // A full day off leaves a goal of zero, which is still present and reads 0:00. Turning the
        // goal mode off below leaves no value at all.
        QCOMPARE(*tuesday.goalSeconds, 0.0);
        QCOMPARE(tuesday.goalText, QStringLiteral("0:00"));
        QCOMPARE(tuesday.hours, 0.0);
        QVERIFY(chart.days[2].isToday);
        QCOMPARE(chart.days[2].hours, 10.0);
        QVERIFY(!chart.days[3].isToday);
        QVERIFY(chart.accessibleDescription().contains(QStringLiteral("10:00")));

        s.f.prefs.setGoalMode(GoalMode::none);
        QVERIFY(!view.chart().days[0].goalSeconds);
        // The next week does not contain 12 March, so no bar may be marked as today.
        view.shiftWeek(1);
        QVERIFY(std::none_of(view.chart().days.begin(), view.chart().days.end(),
                             [](const auto &day) { return day.isToday; }));
    }
};

TICKWELL_TEST(WeekChartTest)
#include "WeekChartTest.moc"
