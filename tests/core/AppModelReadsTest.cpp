/*
 * Checks the model's read side against small stores whose contents each test builds: recent and
 * last-used tasks, favourites, day titles, week comparisons, time totals and month data. Records
 * go in through the fixture and are committed; tests that depend on the model's caches then reload
 * them, because a commit alone is not relied on to refresh them. FixedClock sets the present
 * moment. Where a day boundary matters, TimeZoneGuard is created first, so that dates computed
 * afterwards fall in the chosen zone.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "core/MonthData.h"
#include "core/TodayListedEntries.h"
#include "model/StoredDayOff.h"
#include "model/StoredFavorite.h"
#include "platform/LocalizedText.h"
#include "time/LocalCalendar.h"
#include "tray/StatusItemText.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QDateTime noon = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

// Start of the day in the zone in force at the call, so tests that set a zone call it after
// creating their TimeZoneGuard.
QDateTime startOf(QDate date)
{
    return LocalCalendar::startOfDay(date);
}

} // namespace

// Recent tasks, favourites, day titles, range totals and month data.
class AppModelReadsTest : public QObject
{
    Q_OBJECT

private slots:
    void recentTasksGiveOnePairPerProject()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        auto acme = f.project(QStringLiteral("Acme"));
        auto a = f.task(QStringLiteral("A"), acme);
        auto b = f.task(QStringLiteral("B"), acme);
        auto other = f.project(QStringLiteral("Other"));
        // The entries start at 10:00, 10:30, 11:00 and 11:30 UTC. Acme occurs twice, with B and
        // later with A, and the newest entry has no project.
        f.entry(noon.addSecs(-7200), 600, acme, b);
        f.entry(noon.addSecs(-5400), 600, other);
        f.entry(noon.addSecs(-3600), 600, acme, a);
        f.entry(noon.addSecs(-1800), 600);
        f.commit();

        const auto recent = f.model.recentTasks(5);
        // Two pairs from four entries: Acme counts once, with the task of its newest entry, and
        // the entry without a project is left out.
        QCOMPARE(recent.size(), size_t(2));
        QCOMPARE(recent[0].first, acme);
        QCOMPARE(recent[0].second, a);
        QCOMPARE(recent[1].first, other);
        // A project used without a task still gives a pair, with an empty second part.
        QVERIFY(!recent[1].second);
        // The limit counts the pairs returned: with 1, the newest entry, which has no project,
        // must not use up the place.
        QCOMPARE(f.model.recentTasks(1).size(), size_t(1));
    }

    void recentTasksInProjectSkipTasksThatLeftIt()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        auto acme = f.project(QStringLiteral("Acme"));
        auto other = f.project(QStringLiteral("Other"));
        auto stays = f.task(QStringLiteral("Stays"), acme);
        auto moves = f.task(QStringLiteral("Moves"), acme);
        f.entry(noon.addSecs(-7200), 600, acme, stays);
        f.entry(noon.addSecs(-3600), 600, acme, moves);
        f.entry(noon.addSecs(-1800), 600, acme, stays);
        // Moved after its entry was recorded, so that entry still names Acme while the task now
        // belongs to Other. The task's present project decides.
        moves->setProject(other);
        f.commit();

        const auto tasks = f.model.recentTasksInProject(*acme, 12);
        // "Stays" has two entries but is listed once.
        QCOMPARE(tasks.size(), size_t(1));
        QCOMPARE(tasks.front(), stays);
        // A limit of zero gives an empty list, not an unlimited one.
        QVERIFY(f.model.recentTasksInProject(*acme, 0).empty());
    }

    void lastUsedSkipsProjectsNotCached()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        auto active = f.project(QStringLiteral("Active"));
        auto task = f.task(QStringLiteral("Build"), active);
        auto archived = f.project(QStringLiteral("Archived"), false);
        f.entry(noon.addSecs(-3600), 600, active, task);
        // The newest entry, at 11:30, is on an inactive project, so the answer has to come from
        // the one at 11:00.
        f.entry(noon.addSecs(-1800), 600, archived);
        f.commit();
        // Fills the caches that decide which projects are eligible; the active project has to be
        // in them before the query.
        f.model.reloadFromStore();

        const auto last = f.model.lastUsedProjectAndTask();
        QVERIFY(last);
        // The result holds ids, not objects, with the task's id optional.
        QCOMPARE(last->first, active->id());
        QCOMPARE(last->second, std::optional(task->id()));
    }

    void togglingAFavouriteTwiceIsANoOp()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        auto project = f.project(QStringLiteral("Acme"));
        auto task = f.task(QStringLiteral("Build"), project);
        f.commit();
        f.model.reloadFromStore();

        f.model.toggleFavorite(project->id(), task->id());
        QVERIFY(f.model.isFavorite(task->id()));
        QCOMPARE(f.context().fetchCount<StoredFavorite>(), 1);
        // Resolves the stored favourite back to its project and task, the pair a caller would
        // start a timer with.
        const auto resolved = f.model.projectForFavorite(*f.model.caches().favorites().front());
        QVERIFY(resolved);
        QCOMPARE(resolved->second, task);

        f.model.toggleFavorite(project->id(), task->id());
        QVERIFY(!f.model.isFavorite(task->id()));
        QCOMPARE(f.context().fetchCount<StoredFavorite>(), 0);
        // Toggling saves by itself: nothing is left pending, though the test never calls save.
        QVERIFY(!f.context().hasChanges());
        // Favourites are not synced.
        QVERIFY(f.provider().calls.isEmpty());
    }

    void favouriteOfInactiveProjectIsRefused()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        auto project = f.project(QStringLiteral("Archived"), false);
        auto task = f.task(QStringLiteral("Build"), project);
        f.commit();
        f.model.reloadFromStore();

        // Two refusals: a project that is inactive, and no project at all. Neither may leave a
        // stored favourite.
        f.model.toggleFavorite(project->id(), task->id());
        f.model.toggleFavorite(std::nullopt, task->id());
        QCOMPARE(f.context().fetchCount<StoredFavorite>(), 0);
        // Having no task id never counts as a favourite.
        QVERIFY(!f.model.isFavorite(std::nullopt));
    }

    void failedFavouriteSaveIsRolledBack()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        auto project = f.project(QStringLiteral("Acme"));
        auto task = f.task(QStringLiteral("Build"), project);
        f.commit();
        f.model.reloadFromStore();

        // A pending insert whose id is already stored makes the next save fail.
        f.context().insert(
            StoredProject::init(project->id(), QStringLiteral("Clash"), std::nullopt, nullptr, true, std::nullopt));
        // The toggle saves the whole context, so the clashing project makes its save fail although
        // the favourite itself is valid.
        f.model.toggleFavorite(project->id(), task->id());

        QCOMPARE(*f.model.pending().errorMessage, localizedText(QStringLiteral("favorite.error.save")));
        // The rollback drops everything pending, the clashing project as well as the new
        // favourite.
        QVERIFY(!f.context().hasChanges());
        QVERIFY(!f.model.isFavorite(task->id()));
        // Nothing rides along with the next save.
        f.entry(noon, 60);
        // This save succeeds just because the clash is gone; the count after it shows that the
        // favourite was not quietly kept for later.
        QVERIFY(f.model.save());
        QCOMPARE(f.context().fetchCount<StoredFavorite>(), 0);
    }

    void selectedDayTitles_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("title");
        QTest::newRow("today") << 0 << localizedText(QStringLiteral("common.today"));
        QTest::newRow("yesterday") << -1 << localizedText(QStringLiteral("date.yesterday"));
        QTest::newRow("tomorrow") << 1 << localizedText(QStringLiteral("date.tomorrow"));
        // Beyond one day either way the title is a formatted date; 10 March plus two days is
        // Thursday the 12th.
        QTest::newRow("two days ahead") << 2 << QStringLiteral("Thursday, Mar 12");
    }

    void selectedDayTitles()
    {
        QFETCH(int, offset);
        QFETCH(QString, title);
        TimeZoneGuard zone("Europe/Berlin");
        // Weekday and month names come from the locale, so the expected English text needs it set.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        FixedClock clock(noon);
        AppModelFixture f;
        // The offset is added to the day number, which works while the result stays within March.
        f.model.storeSelectedDate(startOf(QDate(2026, 3, 10 + offset)));
        QCOMPARE(f.model.selectedDayTitle(), title);
        QCOMPARE(f.model.isSelectedDateToday(), offset == 0);
    }

    void selectedWeekAgainstCurrentWeek()
    {
        TimeZoneGuard zone("America/New_York");
        // Monday 9 March 2026, the day after the clocks went forward.
        FixedClock clock(QDateTime(QDate(2026, 3, 9), QTime(14, 0), Qt::UTC));
        AppModelFixture f;
        // Sunday the 8th closes the previous week, as weeks here start on Monday. It had 23 hours
        // in New York, so going back 24 hours from Monday's midnight would land on Saturday at
        // 23:00.
        f.model.storeSelectedDate(startOf(QDate(2026, 3, 8)));
        QVERIFY(!f.model.isSelectedWeekCurrent());
        QVERIFY(f.model.isSelectedWeekInPast());
        // Monday the 16th opens the next week: neither current nor past.
        f.model.storeSelectedDate(startOf(QDate(2026, 3, 16)));
        QVERIFY(!f.model.isSelectedWeekCurrent());
        QVERIFY(!f.model.isSelectedWeekInPast());
        // Sunday the 15th is the last day of the current week, which started on the 9th.
        f.model.storeSelectedDate(startOf(QDate(2026, 3, 15)));
        QVERIFY(f.model.isSelectedWeekCurrent());
    }

    void rangeTotalsCountByDayKey()
    {
        TimeZoneGuard zone("Europe/Berlin");
        // The first of April: the month holds only today so far.
        const QDateTime now = LocalCalendar::dateAt(QDate(2026, 4, 1), QTime(10, 0));
        FixedClock clock(now);
        AppModelFixture f;
        // Running since 21:00 yesterday, recorded under yesterday: three hours there, ten today.
        auto running =
            StoredEntry::initRunning(QUuid::createUuid(), QStringLiteral("2026-03-31"), now.addSecs(-13 * 3600));
        f.context().insert(running);
        f.entry(now.addSecs(-3600), 1800);
        // Lies two days back, in March, so it must show up neither in yesterday's total nor in
        // this month's.
        f.entry(LocalCalendar::dateAt(QDate(2026, 3, 30), QTime(9, 0)), 600);
        f.commit();
        // The running timer has to be in the caches and the model's now set before the totals are
        // read, since the timer's share grows with now.
        f.model.caches().loadRunning();
        f.model.setNow(now);

        QCOMPARE(f.model.trackedSecondsYesterday(), 3.0 * 3600);
        // The half hour worked this morning plus the timer's ten hours since midnight: 1800 +
        // 36000 = 37800 seconds. Its three hours before midnight belong to March.
        QCOMPARE(f.model.trackedSecondsThisMonth(), 1800.0 + 10 * 3600);
        // The end day is excluded: were the 31st counted, the timer's three hours would raise 600
        // to 11400.
        QCOMPARE(f.model.trackedSecondsInRange(startOf(QDate(2026, 3, 30)), startOf(QDate(2026, 3, 31))), 600.0);
    }

    // «docs 23:50» typed at 00:20 on Tuesday: the timer is filed under Tuesday. Running or stopped,
    // every figure counts its ten minutes before midnight on Monday and the rest on Tuesday.
    void aTimerTypedAfterMidnightCountsOnTheDaysItRan_data()
    {
        // Selects what happens to the timer at 00:50. "run" matches neither branch of the test, so
        // the timer is left as it is.
        QTest::addColumn<QString>("then");
        QTest::addColumn<double>("beforeMidnight");
        QTest::addColumn<double>("today");
        QTest::addColumn<QString>("shown");
        QTest::newRow("running") << "run" << 600.0 << 3000.0 << "0:50";
        QTest::newRow("stopped") << "stop" << 600.0 << 3000.0 << "0:50";
        // An edit that keeps it running replaces its times: it is not filed in day parts first.
        QTest::newRow("its start moved past midnight, still running") << "edit" << 0.0 << 2400.0 << "0:40";
    }

    void aTimerTypedAfterMidnightCountsOnTheDaysItRan()
    {
        QFETCH(QString, then);
        QFETCH(double, beforeMidnight);
        QFETCH(double, today);
        QFETCH(QString, shown);
        TimeZoneGuard zone("Europe/Berlin");
        // Builds a local time in March; it depends on the Berlin zone set just above.
        const auto at = [](int day, int hour, int minute) {
            return LocalCalendar::dateAt(QDate(2026, 3, day), QTime(hour, minute));
        };
        FixedClock clock(at(10, 0, 20));
        AppModelFixture f;
        // A daily goal of 40 hours over 5 days makes 8 hours, or 28800 seconds, the divisor used
        // for the progress below.
        f.prefs.setGoalMode(GoalMode::daily);
        f.prefs.setWeeklyGoalHours(40);
        f.prefs.setWorkDaysPerWeek(5);
        const auto project = f.model.addProject(QStringLiteral("Site"), nullptr, std::nullopt, true);
        QVERIFY(project);
        const auto timer =
            StoredEntry::initRunning(QUuid::createUuid(), QStringLiteral("2026-03-10"), at(9, 23, 50));
        timer->setProject(project.value());
        f.context().insert(timer);
        f.commit();
        f.model.reloadFromStore();
        // Half an hour passes. From 23:50 to 00:50 gives 600 seconds before midnight and 3000
        // after it; an edit that moves the start to 00:10 leaves 0 and 2400.
        clock.set(at(10, 0, 50));
        f.model.setNow(at(10, 0, 50));
        if (then == u"stop")
            QVERIFY(f.model.stopEntry(timer));
        if (then == u"edit")
            QVERIFY(f.model.updateEntry(timer, project.value(), nullptr, std::nullopt, at(10, 0, 50), at(10, 0, 10),
                                        std::nullopt, false));
        QCOMPARE(timer->isRunning(), then != u"stop");
        // Today's entries and the week are fetched again after the stop or edit, so the figures
        // below are not read from lists loaded earlier.
        f.model.caches().reloadToday();
        const Week week(startOf(QDate(2026, 3, 9)));
        f.model.caches().fetchWeekData(week);

        // From here on the same two numbers are read by separate routes: by day, yesterday, today,
        // tray text, goal and month. They must agree whether or not the timer is still running.
        const auto byDay = f.model.trackedSecondsByDay(week);
        QCOMPARE(byDay.value(startOf(QDate(2026, 3, 9))), beforeMidnight);
        QCOMPARE(byDay.value(startOf(QDate(2026, 3, 10))), today);
        QCOMPARE(f.model.trackedSecondsYesterday(), beforeMidnight);
        QCOMPARE(trackedSecondsToday(f.model), today);
        // The tray shows today's share, 0:50 for 3000 seconds, not the full hour the timer has
        // run.
        QCOMPARE(statusItemText(MenuBarTimeDisplay::total, todayListedEntries(f.model),
                                f.model.caches().runningEntry(), f.model.now()),
                 shown);
        QCOMPARE(f.model.todayGoalProgress(), today / (8 * 3600));
        const MonthData month = f.model.monthData(Month(startOf(QDate(2026, 3, 1)), LocalCalendar()));
        // The month data holds stored entries; now and the running entries are passed in so that a
        // timer still going is counted up to this moment.
        const auto byKey = month.trackedSecondsByDayKey(f.model.now(), f.model.caches().runningEntries());
        QCOMPARE(byKey.value(QStringLiteral("2026-03-09")), beforeMidnight);
        QCOMPARE(byKey.value(QStringLiteral("2026-03-10")), today);
        QCOMPARE(f.model.trackedSecondsThisMonth(), beforeMidnight + today);
    }

    void monthDataTakesTheMonthsDayKeys_data()
    {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QDate>("lastIn");
        QTest::addColumn<QDate>("firstOut");
        // The two rows cover a month with a leap day and one whose following day lies in another
        // year.
        QTest::newRow("leap February") << QDate(2028, 2, 1) << QDate(2028, 2, 29) << QDate(2028, 3, 1);
        QTest::newRow("December") << QDate(2026, 12, 1) << QDate(2026, 12, 31) << QDate(2027, 1, 1);
    }

    void monthDataTakesTheMonthsDayKeys()
    {
        QFETCH(QDate, month);
        QFETCH(QDate, lastIn);
        QFETCH(QDate, firstOut);
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(noon);
        AppModelFixture f;
        auto inside = f.entry(LocalCalendar::dateAt(lastIn, QTime(23, 30)), 600);
        // 00:30 in Berlin is 23:30 UTC on the day before, so selecting by UTC date would wrongly
        // take this entry into the month.
        f.entry(LocalCalendar::dateAt(firstOut, QTime(0, 30)), 600);
        f.entry(LocalCalendar::dateAt(month.addDays(-1), QTime(12, 0)), 600);
        f.context().insert(StoredDayOff::init(QUuid::createUuid(), lastIn.toString(Qt::ISODate), std::nullopt));
        f.commit();

        const MonthData data = f.model.monthData(Month(startOf(month), LocalCalendar()));
        QCOMPARE(data.entries.size(), size_t(1));
        QCOMPARE(data.entries.front(), inside);
        QCOMPARE(data.daysOff.size(), size_t(1));
        // The default of -1 tells a missing day from one listed with zero: a day off without a
        // duration must still have its key, with 0 seconds.
        QCOMPARE(data.timeOffSecondsByDayKey().value(lastIn.toString(Qt::ISODate), -1), 0.0);
    }
};

TICKWELL_TEST(AppModelReadsTest)
#include "AppModelReadsTest.moc"
