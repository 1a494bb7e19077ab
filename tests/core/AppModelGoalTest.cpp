/*
 * Checks the figures the model derives from stored entries, breaks and days off: day rows, tracked
 * and expected seconds, goal progress, status colour and deficit days. Tests that need records put
 * them straight into the store and call reload, because the model reads these figures from caches.
 * Preference changes, by contrast, are followed by a new query without a reload. Zone and clock
 * are pinned before the fixture is built, so the expected numbers can be worked out by hand.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "core/GoalStatusColors.h"
#include "core/TodayListedEntries.h"
#include "model/StoredBreak.h"
#include "model/StoredDayOff.h"
#include "time/LocalCalendar.h"

#include <QTest>

namespace {

// Tuesday 10 March 2026 in Berlin; the week runs Monday 9 to Sunday 15.
QDateTime local(int day, int hour, int minute = 0)
{
    // Berlin is one hour ahead of UTC on the days used here, so 13:00 becomes 12:00 UTC. The zone
    // is read at the call, so the TimeZoneGuard must come first.
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
}

// Gives the day's first moment, which is also the key in the by-day totals and the deficit days.
QDateTime startOf(int day)
{
    return LocalCalendar::startOfDay(QDate(2026, 3, day));
}

// Refreshes the caches the derived figures read after records went straight into the store.
void reload(AppModelFixture &f)
{
    // Committing comes first so that both reloads find the new records in the store.
    f.commit();
    f.model.caches().reloadWeeks();
    f.model.caches().reloadToday();
}

} // namespace

// Day rows read through the model, goal progress, status colour and the selected week's figures.
class AppModelGoalTest : public QObject
{
    Q_OBJECT

private slots:
    void dayRowsReadTheSelectedWeekAndThePreferences()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(10, 13));
        AppModelFixture f;
        // Ends at 10:00, exactly where the break begins; the break in turn ends where the next
        // entry starts, so the first listing has three rows and no gap.
        auto first = f.entry(local(10, 9), 3600);
        auto item = StoredBreak::init(QUuid::createUuid(), dayKey(local(10, 10)), local(10, 10), local(10, 10, 30),
                                      std::nullopt, BreakKind::lunch);
        f.context().insert(item);
        f.entry(local(10, 10, 30), 600);
        f.entry(local(17, 9), 600); // next week
        reload(f);

        auto rows = f.model.dayRows(startOf(10));
        QCOMPARE(rows.size(), size_t(3));
        QCOMPARE(rows[0].storedEntry(), first);
        QCOMPARE(rows[1].storedBreak(), item);

        // The stored break stays in place, but with breaks switched off its half hour turns up as
        // a gap between the two entries.
        f.prefs.setEnableBreaks(false);
        rows = f.model.dayRows(startOf(10));
        QCOMPARE(rows.size(), size_t(3));
        QVERIFY(rows[1].kind() == DayRow::Kind::gap);
        QCOMPARE(rows[1].gapStart(), local(10, 10));
        QCOMPARE(rows[1].gapEnd(), local(10, 10, 30));

        f.prefs.setShowGapSuggestions(false);
        // Without suggestions the gap goes too, leaving the two entries.
        QCOMPARE(f.model.dayRows(startOf(10)).size(), size_t(2));

        // Empty although an entry is stored that day, because the 17th lies outside the selected
        // week; the 11th lies inside it but holds nothing.
        QVERIFY(f.model.dayRows(startOf(17)).empty());
        QVERIFY(f.model.dayRows(startOf(11)).empty());
    }

    void todayListsTheRunningEntryWhereverItIsStored_data()
    {
        // The data function runs before the test body and calls local() itself, so it needs its
        // own guard.
        TimeZoneGuard zone("Europe/Berlin");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("day");
        // The timer's seconds that count today (at 13:00): what it ran today, as it would once stopped.
        QTest::addColumn<double>("ranToday");
        // Of the 15 hours from 22:00 to 13:00, the 13 since midnight count today and the other 2
        // stay on the 9th.
        QTest::newRow("left running since last night") << local(9, 22) << "2026-03-09" << 13 * 3600.0;
        // Started at 22:35 on the 9th in New York, 04:35 on the 10th here: its day is the 9th, where
        // it stays once stopped.
        QTest::newRow("started in another time zone") << local(10, 4, 35) << "2026-03-09" << 0.0;
        // All 5 hours from 08:00 to 13:00 count today, although the entry is stored under the
        // 11th.
        QTest::newRow("stored under tomorrow after a trip west") << local(10, 8) << "2026-03-11" << 5 * 3600.0;
    }
    void todayListsTheRunningEntryWhereverItIsStored()
    {
        QFETCH(QDateTime, start);
        QFETCH(QString, day);
        QFETCH(double, ranToday);
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(10, 13));
        AppModelFixture f;
        auto today = f.entry(local(10, 9), 3600);
        auto timer = f.running(start);
        // Replaces the stored day while leaving the start alone, so the two can disagree; it must
        // happen before the reload.
        timer->setSpentDate(day);
        reload(f);
        // The timer bypassed the model on its way into the store, so the model has to be told that
        // the running entry changed.
        f.model.runningEntryDidChange();

        // Compares pointers, so a row must hold the very entry object the fixture returned, not a
        // copy with equal values.
        const auto lists = [&](const QDateTime &date, const std::shared_ptr<StoredEntry> &entry) {
            const auto rows = f.model.dayRows(date);
            return std::any_of(rows.begin(), rows.end(), [&](const DayRow &row) { return row.storedEntry() == entry; });
        };
        // Exactly two rows also rules out a timer listed twice or an extra gap row.
        QCOMPARE(f.model.dayRows(startOf(10)).size(), size_t(2));
        QVERIFY(lists(startOf(10), today));
        QVERIFY(lists(startOf(10), timer));
        // It still belongs to its own day, and to no other.
        QVERIFY(lists(*dateFromDayKey(day), timer));
        QVERIFY(f.model.dayRows(startOf(12)).empty());
        // Its time counts where it is stored.
        QCOMPARE(f.model.caches().todayEntries().size(), size_t(1));
        // Today's figures count what it ran today; its own day keeps only what it ran there.
        const double todayTotal = 3600 + ranToday;
        QCOMPARE(trackedSecondsToday(f.model), todayTotal);
        const auto byDay = f.model.selectedWeekTrackedSecondsByDay();
        QCOMPARE(byDay.value(startOf(10)), todayTotal);
        double week = 0;
        for (const double seconds : byDay)
            week += seconds;
        // The days must add up to the closed hour plus the timer's whole run, so no second is lost
        // or counted twice. In the first data row that is 1 h + 15 h = 57600 s, of which 14 h fall
        // on the 10th and 2 h on the 9th.
        QCOMPARE(week, 3600 + timer->elapsedSeconds(f.model.now()));
    }

    void weekDataOfAnUncachedWeekIsEmpty()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(10, 13));
        AppModelFixture f;
        // Two weeks after the selected week, so the entry is in the store but the cache does not
        // hold its week.
        f.entry(local(24, 9), 600);
        reload(f);
        const Week later(local(24, 9));
        const WeekData data = f.model.weekData(later);
        QVERIFY(data.week == later);
        QVERIFY(data.entries.empty());
        QVERIFY(data.breaks.empty());
        QVERIFY(data.daysOff.empty());
    }

    void longEntryNeedsTenRecordedHours()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(10, 23));
        AppModelFixture f;
        // One second short of ten hours (36000 s), which pins the limit from below.
        f.entry(local(9, 8), 35999);
        f.entry(local(10, 8), 36000);
        f.running(local(11, 0)); // running: no recorded duration
        // An entry with a duration but no start time still counts as long.
        auto durationOnly = StoredEntry::initDuration(QUuid::createUuid(), dayKey(local(12, 9)), 36000);
        f.context().insert(durationOnly);
        reload(f);
        QVERIFY(!f.model.dayHasLongEntry(startOf(9)));
        QVERIFY(f.model.dayHasLongEntry(startOf(10)));
        QVERIFY(!f.model.dayHasLongEntry(startOf(11)));
        QVERIFY(f.model.dayHasLongEntry(startOf(12)));
    }

    void goalColorThresholds_data()
    {
        QTest::addColumn<double>("tracked");
        QTest::addColumn<double>("expected");
        QTest::addColumn<QColor>("colour");
        // A ratio of 0.9 is already green and 0.6 already orange, while 0.59 drops to red.
        QTest::newRow("ratio 0.9") << 90.0 << 100.0 << GoalStatusColors::green();
        QTest::newRow("ratio 0.6") << 60.0 << 100.0 << GoalStatusColors::orange();
        QTest::newRow("ratio 0.59") << 59.0 << 100.0 << GoalStatusColors::red();
        // With nothing tracked the ratio is 0, yet an expectation of up to a minute stays green;
        // one second more turns it red.
        QTest::newRow("expected 60 s, nothing tracked") << 0.0 << 60.0 << GoalStatusColors::green();
        QTest::newRow("expected 61 s, nothing tracked") << 0.0 << 61.0 << GoalStatusColors::red();
        // Nothing expected must not end in a division by zero.
        QTest::newRow("nothing expected") << 0.0 << 0.0 << GoalStatusColors::green();
        QTest::newRow("ahead") << 500.0 << 100.0 << GoalStatusColors::green();
    }

    void goalColorThresholds()
    {
        QFETCH(double, tracked);
        QFETCH(double, expected);
        QFETCH(QColor, colour);
        QCOMPARE(AppModel::goalColor(tracked, expected), colour);
    }

    void withoutAGoalProgressIsFullAndTheColourIsTheAccent()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(10, 13));
        AppModelFixture f;
        f.prefs.setGoalMode(GoalMode::none);
        QCOMPARE(f.model.todayGoalProgress(), 1.0);
        QCOMPARE(f.model.goalStatusColor(), f.prefs.accentColor());
    }

    void progressIsTrackedOverTheRemainingTarget()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(10, 20));
        AppModelFixture f;
        f.prefs.setGoalMode(GoalMode::daily);
        f.prefs.setWeeklyGoalHours(40);
        f.prefs.setWorkDaysPerWeek(5);
        // Ten hours against a target of 40 h / 5 days = 8 h gives 36000 / 28800 = 1.25, so
        // progress is not capped at 1.
        f.entry(local(10, 8), 36000);
        reload(f);
        QCOMPARE(f.model.todayGoalProgress(), 1.25);

        // Half the day off halves the target.
        f.context().insert(StoredDayOff::init(QUuid::createUuid(), dayKey(local(10, 8)), 14400));
        reload(f);
        QCOMPARE(f.model.todayGoalProgress(), 2.5);

        // With no work days there is no daily target to divide by, and progress counts as full.
        f.prefs.setWorkDaysPerWeek(0);
        QCOMPARE(f.model.todayGoalProgress(), 1.0);
    }

    void wholeDayOffLeavesNoTarget()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(10, 20));
        AppModelFixture f;
        f.prefs.setGoalMode(GoalMode::daily);
        // 27360 s is 7.6 h, or 38 h over 5 days. The goal hours are not set here, so the test
        // relies on the fixture's initial daily goal being no larger than this.
        f.context().insert(StoredDayOff::init(QUuid::createUuid(), dayKey(local(10, 8)), 27360));
        reload(f);
        QCOMPARE(f.model.todayGoalProgress(), 1.0);
    }

    void runningEntryCountsUpToTheModelsNow()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(10, 10));
        AppModelFixture f;
        f.prefs.setGoalMode(GoalMode::daily);
        f.prefs.setWeeklyGoalHours(40);
        f.prefs.setWorkDaysPerWeek(5);
        f.running(local(10, 9));
        reload(f);
        f.model.setNow(local(10, 10));
        // One hour of the 8-hour target, 0.125; the running entry is measured up to the time given
        // to setNow.
        QCOMPARE(f.model.todayGoalProgress(), 3600.0 / 28800);
        // The live clock alone changes nothing; the model's minute step does.
        clock.set(local(10, 10, 1));
        QCOMPARE(f.model.todayGoalProgress(), 3600.0 / 28800);
        f.model.setNow(local(10, 10, 1));
        QCOMPARE(f.model.todayGoalProgress(), 3660.0 / 28800);
    }

    void todayExpected_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<qint64>("dayOff");
        QTest::addColumn<double>("expected");
        // 38 h over 5 days: 7.6 h a day; start 09:00 with a 30-minute allowance.
        QTest::newRow("before start and allowance") << 9 << 20 << qint64(0) << 0.0;
        QTest::newRow("allowance just used") << 9 << 30 << qint64(0) << 0.0;
        // Four hours since 09:00 less the half-hour allowance: 14400 - 1800 = 12600 s.
        QTest::newRow("midday") << 13 << 0 << qint64(0) << 12600.0;
        // Fourteen hours less the allowance would be 48600 s, so the daily goal of 27360 s takes
        // over.
        QTest::newRow("capped at the daily goal") << 23 << 0 << qint64(0) << 27360.0;
        // Half the daily goal is off, which lowers the cap to 27360 - 13680 = 13680 s.
        QTest::newRow("capped at what the day off leaves") << 23 << 0 << qint64(13680) << 13680.0;
    }

    void todayExpected()
    {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(qint64, dayOff);
        QFETCH(double, expected);
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(10, hour, minute));
        AppModelFixture f;
        f.prefs.setGoalMode(GoalMode::daily);
        f.prefs.setWeeklyGoalHours(38);
        f.prefs.setWorkDaysPerWeek(5);
        f.prefs.setBreakAllowanceMinutes(30);
        f.prefs.setUsualStartMinutes(540);
        // An earlier start today does not move the usual start.
        f.entry(local(10, 7), 600);
        // Rows with 0 run without any day-off record, not with one of zero length.
        if (dayOff > 0)
            f.context().insert(StoredDayOff::init(QUuid::createUuid(), dayKey(local(10, 8)), dayOff));
        reload(f);
        QCOMPARE(f.model.todayExpectedSeconds(), expected);
        // With nothing expected yet, the colour is green whatever has been tracked.
        if (expected == 0)
            QCOMPARE(f.model.goalStatusColor(), GoalStatusColors::green());
    }

    // Time recorded on a hidden weekday is time worked: it counts everywhere a total is shown.
    void hiddenWeekdaysCountInTheColourAndTheWeekTotal()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(10, 13));
        AppModelFixture f;
        f.prefs.setGoalMode(GoalMode::weekly);
        f.prefs.setWeeklyGoalHours(40);
        f.prefs.setWorkDaysPerWeek(5);
        f.prefs.setWeeklyOnlyWorkedDays(false);
        f.prefs.setBreakAllowanceMinutes(0);
        // 540 minutes after midnight is 09:00; with no allowance, 13:00 makes 4 h expected today.
        f.prefs.setUsualStartMinutes(540);
        f.entry(local(9, 8), 8 * 3600);
        reload(f);
        // Monday's 8 h plus 4 h of today are expected; 8 h tracked is a ratio of 2/3.
        QCOMPARE(f.model.weekExpectedSeconds(), 12 * 3600.0);
        QCOMPARE(f.model.goalStatusColor(), GoalStatusColors::orange());

        // Tracked time rises to 12 h while the expectation stays at 12 h, so the ratio goes from
        // 2/3 to 1 and the colour to green.
        f.entry(local(14, 8), 4 * 3600); // Saturday, hidden by default
        reload(f);
        QCOMPARE(f.model.goalStatusColor(), GoalStatusColors::green());
        QCOMPARE(f.model.selectedWeekTrackedSeconds(), 12 * 3600.0);
        QCOMPARE(f.model.selectedWeekTrackedSecondsByDay().value(startOf(14)), 4 * 3600.0);
    }

    // A hidden weekday counts no goal, with or without time on it, and shows in the week only
    // when it holds time.
    void aHiddenWeekdayHasNoGoalAndShowsWhenItHoldsTime()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(14, 13)); // Saturday, hidden by default
        AppModelFixture f;
        f.prefs.setGoalMode(GoalMode::daily);
        f.prefs.setWeeklyGoalHours(40);
        f.prefs.setWorkDaysPerWeek(5);
        f.prefs.setUsualStartMinutes(540);
        f.entry(local(14, 9), 2 * 3600 + 45 * 60);
        reload(f);
        f.model.selectToday();
        QCOMPARE(f.model.remainingDaySecondsAfterDayOff(startOf(14)), 0.0);
        QCOMPARE(f.model.todayExpectedSeconds(), 0.0);
        QCOMPARE(f.model.goalStatusColor(), GoalStatusColors::green());
        // Friday is a visible work day and keeps its full 40 h / 5 = 8 h, so the zero above comes
        // from Saturday being hidden.
        QCOMPARE(f.model.remainingDaySecondsAfterDayOff(startOf(13)), 8 * 3600.0);

        const QList<QDateTime> shown = f.model.shownDays(Week(startOf(14)));
        // Monday to Friday plus Saturday, which holds time; Sunday is hidden and empty, so it
        // stays out.
        QCOMPARE(shown.size(), qsizetype(6));
        // Reduced to the start of the day first, so the test does not depend on the time of day
        // the list carries.
        QCOMPARE(LocalCalendar::startOfDay(shown.last()), startOf(14));
        // The visible days follow the preference alone, so the time on Saturday does not add it
        // here.
        QCOMPARE(f.model.visibleDays(Week(startOf(14))).size(), qsizetype(5));
    }

    void weekExpectedLessDaysOff()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(15, 23)); // Sunday: the whole week has passed
        AppModelFixture f;
        f.prefs.setGoalMode(GoalMode::weekly);
        f.prefs.setWeeklyGoalHours(40);
        f.prefs.setWorkDaysPerWeek(5);
        f.prefs.setWeeklyOnlyWorkedDays(false);
        // No weekday is hidden, so Saturday and Sunday are part of the week too.
        f.prefs.setHiddenWeekdays({});
        f.context().insert(StoredDayOff::init(QUuid::createUuid(), dayKey(local(9, 8)), 28800));
        reload(f);
        // The cap is the weekly goal less the day off.
        QCOMPARE(f.model.weekExpectedSeconds(), 32 * 3600.0);
    }

    void emptySelectedWeekTracksNothing()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(10, 13));
        AppModelFixture f;
        // Days without time get no key at all, so the map is empty and not filled with zeros.
        QVERIFY(f.model.selectedWeekTrackedSecondsByDay().isEmpty());
        QCOMPARE(f.model.selectedWeekTrackedSeconds(), 0.0);
        QVERIFY(f.model.selectedWeekDeficitDays().isEmpty());
    }

    void deficitDaysOnlyAmongVisibleDays()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(10, 13));
        AppModelFixture f;
        f.prefs.setGoalMode(GoalMode::daily);
        f.prefs.setWeeklyGoalHours(40);
        f.prefs.setWorkDaysPerWeek(5);
        f.entry(local(9, 8), 4 * 3600);
        reload(f);
        // Monday has 4 h of its 8 h. Today has nothing tracked yet and is still not a deficit day,
        // nor are the days to come.
        QCOMPARE(f.model.selectedWeekDeficitDays(), QSet<QDateTime>{startOf(9)});
        // Hiding Monday removes it from the set at once, without a reload, although its entry
        // remains.
        f.model.toggleHiddenWeekday(LocalCalendar::monday);
        QVERIFY(f.model.selectedWeekDeficitDays().isEmpty());
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
TICKWELL_TEST(AppModelGoalTest)
#include "AppModelGoalTest.moc"
