/*
 * Tests the summary card in two layers. The table rows feed hand-made SummaryInputs to
 * summaryCardValues() and compare caption, value, icon, clickability and tooltip, with no model
 * involved. Later tests let a MenuContentModel gather those inputs from a scene's entries, timer,
 * clock and preferences and check the card and the details that follow. Amounts in the inputs are
 * seconds and turn into h:mm text only in the card.
 */
#include "DayScene.h"
#include "TestRegistry.h"
#include "day/MenuContentModel.h"
#include "day/SummaryCard.h"
#include "platform/LocalizedText.h"

#include <QTest>

Q_DECLARE_METATYPE(SummaryInputs)
Q_DECLARE_METATYPE(SummaryIconColor)

namespace {

QString text(const char *key, const QStringList &arguments = {})
{
    return localizedText(QString::fromLatin1(key), arguments);
}

constexpr double hour = 3600;

// A profile with a 38 h week over five days (7.6 h a day), in the current week, not running.
SummaryInputs goal(SummaryMode mode)
{
    // Fields not set here keep their defaults; rows that need a timer, tracked time or another
    // week set them through with().
    SummaryInputs in;
    in.hasGoal = true;
    in.storedMode = mode;
    in.weekGoal = 38 * hour;
    in.dailyGoal = 7.6 * hour;
    in.todayTarget = 7.6 * hour;
    return in;
}

// Takes the inputs by value, so each row changes its own copy and the rows stay independent of one
// another.
SummaryInputs with(SummaryInputs in, const std::function<void(SummaryInputs &)> &change)
{
    change(in);
    return in;
}

} // namespace

// The summary card: caption, value, goal icon and whether a click cycles the mode.
class SummaryCardTest : public QObject
{
    Q_OBJECT

private slots:
    void card_data()
    {
        QTest::addColumn<SummaryInputs>("inputs");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("value");
        QTest::addColumn<SummaryIconColor>("icon");
        QTest::addColumn<bool>("clickable");

        // The until texts show local clock times, so the zone is fixed. This guard ends with the
        // function, so card() sets its own.
        TimeZoneGuard zone{"Europe/Berlin"};
        const QDateTime twoPM = DayScene::at(14);
        using C = SummaryIconColor;
        const auto left = [](SummaryInputs in, double remaining) {
            // The total is worked back from what is left: 1.5 h left of 7.6 h means 6.1 h tracked,
            // and a negative value puts the total above the target.
            in.todayTotal = in.todayTarget - remaining;
            return in;
        };

        QTest::newRow("today left, no timer")
            << left(goal(SummaryMode::todayLeft), 1.5 * hour) << text("summary.progress_today")
            << QStringLiteral("1:30 ") + text("summary.left_today") << C::goalStatus << true;
        // A running timer adds the time at which the goal is met: 14:00 plus 1:30 is 15:30.
        QTest::newRow("today left, timer at 14:00")
            << with(left(goal(SummaryMode::todayLeft), 1.5 * hour), [&](auto &in) { in.runningNow = twoPM; })
            << text("summary.progress_today") << text("summary.left_until", {"1:30", "15:30"}) << C::goalStatus << true;
        QTest::newRow("goal reached") << left(goal(SummaryMode::todayLeft), 0) << text("summary.progress_today")
                                      << text("summary.goal_reached") << C::goalStatus << true;
        // 1200 s past the goal reads as over 0:20; there is no finishing time left to tell, so the
        // timer changes nothing.
        QTest::newRow("over 0:20, even with a timer")
            << with(left(goal(SummaryMode::todayLeft), -1200), [&](auto &in) { in.runningNow = twoPM; })
            << text("summary.progress_today") << text("summary.over", {"0:20"}) << C::goalStatus << true;
        // 38 h less 28 h leaves 10 h, more than one day's 7.6 h goal, so the timer's finishing
        // time is left out.
        QTest::newRow("week left 10 h over a 7.6 h day, running: no until")
            << with(goal(SummaryMode::weekLeft),
                    [&](auto &in) {
                        in.weekTracked = 28 * hour;
                        in.runningNow = twoPM;
                    })
            << text("summary.weekly_left") << QStringLiteral("10:00 ") + text("summary.left") << C::goalStatus << true;
        // Only 1 h is left, within a day's goal, so the finishing time is back: 14:00 plus 1:00.
        QTest::newRow("week left 1 h, running: until")
            << with(goal(SummaryMode::weekLeft),
                    [&](auto &in) {
                        in.weekTracked = 37 * hour;
                        in.runningNow = twoPM;
                    })
            << text("summary.weekly_left") << text("summary.left_until", {"1:00", "15:00"}) << C::goalStatus << true;
        QTest::newRow("worked / goal") << with(goal(SummaryMode::workedGoal),
                                               [](auto &in) { in.weekTracked = 28 * hour; })
                                       << text("summary.weekly_progress") << QStringLiteral("28:00 / 38:00")
                                       << C::goalStatus << true;
        // Saturday's go-live on a profile that hides the weekend: no goal today, so nothing "left".
        QTest::newRow("today left on a hidden weekday tells the total")
            << with(goal(SummaryMode::todayLeft),
                    [](auto &in) {
                        in.todayHasGoal = false;
                        in.todayTarget = 0;
                        in.todayTotal = 2.75 * hour;
                    })
            << text("summary.total_today") << QStringLiteral("2:45") << C::goalStatus << true;
        QTest::newRow("today total") << with(goal(SummaryMode::todayTotal),
                                             [](auto &in) { in.todayTotal = 2.25 * hour; })
                                     << text("summary.total_today") << QStringLiteral("2:15") << C::goalStatus << true;
        // A past week may miss its goal by 600 s and still be green, the limit included. The
        // stored todayLeft plays no part here, and the card cannot be clicked.
        QTest::newRow("past week 600 s short is met")
            << with(goal(SummaryMode::todayLeft),
                    [](auto &in) {
                        in.week = WeekPosition::past;
                        in.weekTracked = 38 * hour - 600;
                    })
            << text("summary.that_week") << QStringLiteral("37:50 / 38:00") << C::green << false;
        // 601 s short is 37:49:59, which still reads 37:50 after rounding. The text is the same as
        // in the row above, but the colour is taken from the seconds.
        QTest::newRow("past week 601 s short is not")
            << with(goal(SummaryMode::todayLeft),
                    [](auto &in) {
                        in.week = WeekPosition::past;
                        in.weekTracked = 38 * hour - 601;
                    })
            << text("summary.that_week") << QStringLiteral("37:50 / 38:00") << C::red << false;
        // A week yet to come has no result to judge, so the icon is neutral and 0:00 stands
        // against the full goal.
        QTest::newRow("future week") << with(goal(SummaryMode::weekLeft),
                                             [](auto &in) { in.week = WeekPosition::future; })
                                     << text("summary.that_week_goal") << QStringLiteral("0:00 / 38:00") << C::secondary
                                     << false;
        // The values go by the field order of SummaryInputs, so reordering its fields changes
        // these rows. The 5 h are the week's total and the 0.5 h today's.
        QTest::newRow("no goal, day: today's total, stored mode ignored")
            << SummaryInputs{false,
                             WeekPosition::current,
                             false,
                             SummaryMode::weekLeft,
                             std::nullopt,
                             5 * hour,
                             0,
                             0.5 * hour,
                             0,
                             0}
            << text("summary.total_today") << QStringLiteral("0:30") << C::goalStatus << false;
        // The third value, true here and false in the row before, picks the week's 5:00 over
        // today's 0:30.
        QTest::newRow("no goal, week view of this week")
            << SummaryInputs{false,
                             WeekPosition::current,
                             true,
                             SummaryMode::todayLeft,
                             std::nullopt,
                             5 * hour,
                             0,
                             0.5 * hour,
                             0,
                             0}
            << text("summary.total_this_week") << QStringLiteral("5:00") << C::goalStatus << false;
        QTest::newRow("no goal, week view of another week")
            << SummaryInputs{false, WeekPosition::past, true, SummaryMode::todayLeft, std::nullopt, 5 * hour, 0, 0, 0,
                             0}
            << text("summary.total_that_week") << QStringLiteral("5:00") << C::green << false;
    }

    void card()
    {
        QFETCH(SummaryInputs, inputs);
        QFETCH(QString, caption);
        QFETCH(QString, value);
        QFETCH(SummaryIconColor, icon);
        QFETCH(bool, clickable);

        TimeZoneGuard zone{"Europe/Berlin"};
        const SummaryCardValues card = summaryCardValues(inputs);
        QCOMPARE(card.caption, caption);
        QCOMPARE(card.value, value);
        QCOMPARE(card.showsGoalIcon, inputs.hasGoal);
        // Without a goal no icon is shown, so the colours given in the no-goal rows are never
        // compared.
        if (inputs.hasGoal)
            QCOMPARE(card.iconColor, icon);
        QCOMPARE(card.canCycle, clickable);
        const char *tooltip = clickable        ? "summary.cycle.help"
                              : inputs.hasGoal ? "summary.week_goal.help"
                                               : "summary.week.help";
        QCOMPARE(card.tooltip, text(tooltip));
    }

    void cycleVisitsEveryModeInOrder()
    {
        // Each result is the next line's argument and the last one returns to the first, so
        // repeated clicks go round in a closed loop.
        QCOMPARE(nextSummaryMode(SummaryMode::workedGoal), SummaryMode::weekLeft);
        QCOMPARE(nextSummaryMode(SummaryMode::weekLeft), SummaryMode::todayTotal);
        QCOMPARE(nextSummaryMode(SummaryMode::todayTotal), SummaryMode::todayLeft);
        QCOMPARE(nextSummaryMode(SummaryMode::todayLeft), SummaryMode::workedGoal);
    }

    void unknownStoredModeReadsAsTodayLeftAndTheClickStoresWorkedGoal()
    {
        DayScene scene;
        scene.goal(38, 5);
        scene.prefs().setGoalMode(GoalMode::weekly);
        // Written straight to the settings, past the typed setter, so that a name outside the enum
        // can get there.
        scene.f.defaults.app.setValue(QStringLiteral("summaryMode"), QStringLiteral("bogus"));
        MenuContentModel content(scene.model(), ContentPresentation::dayPanel, {});
        content.recomputeSummary();
        QCOMPARE(content.summary().caption, text("summary.progress_today"));
        // The unknown name counts as todayLeft, whose successor is workedGoal, so the click stores
        // that and replaces the bad value.
        content.cycleSummaryMode();
        QCOMPARE(scene.f.defaults.app.value(QStringLiteral("summaryMode")).toString(), QStringLiteral("workedGoal"));
        QCOMPARE(content.summary().caption, text("summary.weekly_progress"));
    }

    void theModelGathersTodayAndTheWeekWithTheRunningEntry()
    {
        DayScene scene;
        scene.goal(38, 5);
        scene.prefs().setGoalMode(GoalMode::weekly);
        scene.prefs().setSummaryMode(SummaryMode::todayLeft);
        scene.entry(DayScene::at(8), 3 * 3600);
        scene.running(DayScene::at(12));
        // The timer has run from 12:00 to 14:00, so its 2 h join the 3 h entry: 5 h for today and,
        // with no other day filled, for the week as well.
        scene.model().setNow(DayScene::at(14));
        MenuContentModel content(scene.model(), ContentPresentation::mainWindow, {});
        const SummaryInputs in = content.summaryInputs();
        QCOMPARE(in.todayTotal, 5 * hour);
        QCOMPARE(in.weekTracked, 5 * hour);
        QVERIFY(in.runningNow);
        // 7.6 h less 5 h: 2:36 left, until 16:36.
        QCOMPARE(content.summary().value, text("summary.left_until", {"2:36", "16:36"}));

        // A minute later the summary follows the clock without a data change.
        scene.model().setNow(DayScene::at(14, 1));
        // The minute goes from what is left into the total, so the amount drops to 2:35 while the
        // finishing time stays put.
        QCOMPARE(content.summary().value, text("summary.left_until", {"2:35", "16:36"}));
    }

    // A timer left running since last night is stored under yesterday and listed today: "Total
    // today" and the details count what it ran today with today's rows (3 h + 14 h).
    void aTimerStoredUnderYesterdayCountsToday()
    {
        DayScene scene;
        scene.entry(DayScene::at(8), 3 * 3600);
        // Day 9 is the day before the scene's own; the check makes sure the timer really is stored
        // there before the totals are compared.
        QCOMPARE(scene.running(DayScene::at(22, 0, 0, 9))->spentDate(), QStringLiteral("2026-03-09"));
        scene.model().setNow(DayScene::at(14));
        MenuContentModel content(scene.model(), ContentPresentation::dayPanel, {});
        QCOMPARE(content.summaryInputs().todayTotal, 17 * hour);
        QCOMPARE(content.summary().caption, text("summary.total_today"));
        QCOMPARE(content.summary().value, QStringLiteral("17:00"));
        QCOMPARE(content.summaryDetails().today, 17 * hour);
        // Yesterday gets 22:00 to midnight, 2 h, so the 16 h run is split between the days and not
        // counted twice.
        QCOMPARE(content.summaryDetails().yesterday, 2 * hour);
    }

    void detailsCountTheWeekOfNowWhateverWeekIsSelected()
    {
        DayScene scene;
        scene.entry(DayScene::at(9, 0, 0, 9), 3600);
        scene.running(DayScene::at(13));
        scene.model().setNow(DayScene::at(14));
        // Selects day 2, in an earlier week. The details still count from now: the entry on day 9
        // is yesterday's hour, the timer since 13:00 is today's, and both fall in the present
        // week.
        scene.model().selectDay(DayScene::at(0, 0, 0, 2));
        MenuContentModel content(scene.model(), ContentPresentation::dayPanel, {});
        const SummaryDetails details = content.summaryDetails();
        QCOMPARE(details.today, hour);
        QCOMPARE(details.yesterday, hour);
        QCOMPARE(details.thisWeek, 2 * hour);
    }
};

TICKWELL_TEST(SummaryCardTest)
#include "SummaryCardTest.moc"
