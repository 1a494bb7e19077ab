#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "core/TodayListedEntries.h"
#include "day/ToolbarValues.h"
#include "month/MonthContentModel.h"
#include "prefs/MainWindowLayout.h"
#include "stats/StatsView.h"
#include "time/DayKey.h"
#include "time/LocalCalendar.h"
#include "time/TimeTexts.h"
#include "tray/StatusItemText.h"
#include "week/WeekContentModel.h"

#include <QTest>
#include <QTimeZone>

namespace {

using SecondsByDay = QMap<QDate, qint64>;

QDateTime berlin(int month, int day, int hour)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, 0), QTimeZone("Europe/Berlin")).toUTC();
}

QString describe(const SecondsByDay &days)
{
    QStringList parts;
    for (auto day = days.begin(); day != days.end(); ++day)
        parts << QStringLiteral("%1 %2 s").arg(day.key().toString(Qt::ISODate), QString::number(day.value()));
    return parts.join(QStringLiteral(", "));
}

// The days from the first start up to now, each with the time the timers ran on it: what the user
// would read on a clock.
SecondsByDay ranOnEachDay(const QList<QDateTime> &starts, const QDateTime &now)
{
    SecondsByDay days;
    for (const QDateTime &start : starts) {
        for (QDate day = LocalCalendar::localDate(start); day <= LocalCalendar::localDate(now); day = day.addDays(1)) {
            const QDateTime from = std::max(start, LocalCalendar::startOfDay(day));
            const QDateTime to = std::min(now, LocalCalendar::startOfDay(day.addDays(1)));
            days[day] += from.secsTo(to);
        }
    }
    return days;
}

} // namespace

// Two timers run at once only when a sync pull brings one started on another device. Each counts on
// the days it ran in every figure, whichever of them is shown, and even when it runs as one part
// over midnight (it came by a pull after midnight, or the clock skipped the carry-over while the user
// was away).
class RunningTimersOnTheirDaysTest : public QObject
{
    Q_OBJECT

private slots:
    void eachTimerCountsOnTheDaysItRan_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("shownStart");
        QTest::addColumn<std::optional<QDateTime>>("otherStart");
        QTest::addColumn<bool>("shownFirst");

        struct Scene {
            const char *name;
            QDateTime now;
            QDateTime shown;
            std::optional<QDateTime> other;
        };
        const QList<Scene> scenes{
            {"the shown one alone over midnight", berlin(3, 10, 2), berlin(3, 9, 21), std::nullopt},
            {"the other over midnight, the shown one since", berlin(3, 10, 2), berlin(3, 10, 1), berlin(3, 9, 21)},
            {"both over midnight", berlin(3, 10, 2), berlin(3, 9, 22), berlin(3, 9, 21)},
            {"the other from last week", berlin(3, 9, 2), berlin(3, 9, 1), berlin(3, 8, 21)},
            {"the other from last month", berlin(4, 1, 2), berlin(4, 1, 1), berlin(3, 31, 21)},
            {"the other over two midnights", berlin(3, 11, 2), berlin(3, 11, 1), berlin(3, 9, 21)},
            {"the other over the spring night", berlin(3, 29, 5), berlin(3, 29, 4), berlin(3, 28, 21)},
            {"the other over the autumn night", berlin(10, 25, 5), berlin(10, 25, 4), berlin(10, 24, 21)},
            {"the shown one alone over the autumn night", berlin(10, 25, 5), berlin(10, 24, 21), std::nullopt},
        };
        for (const Scene &scene : scenes) {
            QTest::addRow("%s", scene.name) << scene.now << scene.shown << scene.other << false;
            if (scene.other)
                QTest::addRow("%s, the store listing the shown one first", scene.name)
                    << scene.now << scene.shown << scene.other << true;
        }
    }

    void eachTimerCountsOnTheDaysItRan()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, shownStart);
        QFETCH(std::optional<QDateTime>, otherStart);
        QFETCH(bool, shownFirst);
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(now);
        AppModelFixture f;
        f.model.prefs().setHiddenWeekdays({});
        // Each timer is the one part it ran in: nothing carried it over any midnight.
        if (shownFirst)
            f.running(shownStart);
        if (otherStart)
            f.running(*otherStart);
        if (!shownFirst)
            f.running(shownStart);
        f.commit();
        f.model.reloadFromStore();
        f.model.runningEntryDidChange();
        f.model.setNow(now);
        QVERIFY(f.model.caches().runningEntry());
        QCOMPARE(f.model.caches().runningEntry()->startedAt(), shownStart);

        QList<QDateTime> starts{shownStart};
        if (otherStart)
            starts << *otherStart;
        const SecondsByDay expected = ranOnEachDay(starts, now);
        const QDate today = LocalCalendar::localDate(now);

        SecondsByDay dayTotals;
        SecondsByDay weekTotals;
        SecondsByDay weekColumns;
        SecondsByDay monthCells;
        MainWindowLayout layout;
        WeekContentModel week(f.model, layout);
        MonthContentModel month(f.model);
        for (auto day = expected.keyBegin(); day != expected.keyEnd(); ++day) {
            const QDateTime start = LocalCalendar::startOfDay(*day);
            dayTotals[*day] =
                *day == today
                    ? qRound64(trackedSecondsToday(f.model))
                    : qRound64(f.model.trackedSecondsInRange(start, LocalCalendar::startOfDay(day->addDays(1))));

            f.model.storeSelectedDate(start);
            f.model.caches().fetchWeekData(Week(start));
            weekTotals[*day] = qRound64(f.model.selectedWeekTrackedSecondsByDay().value(start));
            week.rebuildNow();
            const WeekDay *column = week.dayOf(start);
            QVERIFY2(column, qPrintable(start.toString()));
            weekColumns[*day] = qRound64(column->totalSeconds);

            f.model.setDisplayedMonth(Month(start, LocalCalendar::user()));
            month.reload();
            for (const MonthDayCell &cell : month.grid().cells) {
                if (cell.dayKey == dayKey(start))
                    monthCells[*day] = qRound64(cell.total);
            }
        }
        qint64 thisMonth = 0;
        for (auto day = expected.begin(); day != expected.end(); ++day) {
            if (day.key().month() == today.month())
                thisMonth += day.value();
        }
        const MonthData shownMonth = f.model.monthData(Month(now, LocalCalendar::user()));
        // Every view at once, so a failure names each one that is wrong.
        const QStringList shown{QStringLiteral("day totals: ") + describe(dayTotals),
                                QStringLiteral("week's days: ") + describe(weekTotals),
                                QStringLiteral("week columns: ") + describe(weekColumns),
                                QStringLiteral("month cells: ") + describe(monthCells),
                                QStringLiteral("this month: %1 s").arg(qRound64(f.model.trackedSecondsThisMonth())),
                                QStringLiteral("month total: ")
                                    + monthTotalValues(shownMonth, now, f.model.caches().runningEntries()).value,
                                QStringLiteral("tray: ")
                                    + statusItemText(MenuBarTimeDisplay::total, todayListedEntries(f.model),
                                                     f.model.caches().runningEntry(), now)};
        const QString ran = describe(expected);
        const QStringList meant{QStringLiteral("day totals: ") + ran,
                                QStringLiteral("week's days: ") + ran,
                                QStringLiteral("week columns: ") + ran,
                                QStringLiteral("month cells: ") + ran,
                                QStringLiteral("this month: %1 s").arg(thisMonth),
                                QStringLiteral("month total: ") + formatHours(double(thisMonth) / 3600),
                                QStringLiteral("tray: ") + formatHours(double(expected.value(today)) / 3600)};
        QStringList wrong;
        for (qsizetype i = 0; i < meant.size(); ++i) {
            if (shown.at(i) != meant.at(i))
                wrong << QStringLiteral("%1\n  instead of %2").arg(shown.at(i), meant.at(i));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // A hidden weekday holding time shows in the week view and the statistics; time a timer ran on it
    // is such time, wherever the timer is stored (a pull brought it after midnight, say).
    void aHiddenDayATimerRanOnShows_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("now");
        QTest::addRow("Friday night into Saturday") << berlin(3, 13, 21) << berlin(3, 14, 10);
        QTest::addRow("Friday night into Sunday") << berlin(3, 13, 21) << berlin(3, 15, 2);
        QTest::addRow("Saturday into Sunday") << berlin(3, 14, 21) << berlin(3, 15, 2);
        QTest::addRow("Saturday into the spring night's Sunday") << berlin(3, 28, 21) << berlin(3, 29, 5);
        QTest::addRow("Saturday into the autumn night's Sunday") << berlin(10, 24, 21) << berlin(10, 25, 5);
        QTest::addRow("Friday night over the spring night into Sunday") << berlin(3, 27, 21) << berlin(3, 29, 5);
    }

    void aHiddenDayATimerRanOnShows()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, now);
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(now);
        AppModelFixture f;
        f.model.prefs().setHiddenWeekdays({1, 7});
        f.running(start);
        f.commit();
        f.model.reloadFromStore();
        f.model.setNow(now);
        const SecondsByDay ran = ranOnEachDay({start}, now);

        MainWindowLayout layout;
        WeekContentModel week(f.model, layout);
        week.rebuildNow();
        StatsView stats(f.model);
        SecondsByDay columns;
        SecondsByDay statsRows;
        for (auto day = ran.keyBegin(); day != ran.keyEnd(); ++day) {
            const QDateTime at = LocalCalendar::startOfDay(*day);
            if (const WeekDay *column = week.dayOf(at))
                columns[*day] = qRound64(column->totalSeconds);
            for (const auto &row : stats.sidebarRows()) {
                if (row.day && LocalCalendar::localDate(*row.day) == *day)
                    statsRows[*day] = qRound64(f.model.selectedWeekTrackedSecondsByDay().value(at));
            }
        }
        qint64 total = 0;
        for (const qint64 seconds : ran)
            total += seconds;
        // Every view at once, so a failure names each one that is wrong.
        const QString shown = QStringLiteral("week columns: %1; statistics rows: %2; statistics week: %3 s")
                                  .arg(describe(columns), describe(statsRows))
                                  .arg(qRound64(stats.weekTrackedSeconds()));
        const QString meant = QStringLiteral("week columns: %1; statistics rows: %1; statistics week: %2 s")
                                  .arg(describe(ran))
                                  .arg(total);
        QCOMPARE(shown, meant);
    }

    // Stepping day by day stops on each hidden day the week view draws a column for, and a hidden day
    // selected stays selected while it shows.
    void aHiddenDayATimerRanOnIsSteppedTo_data() { aHiddenDayATimerRanOnShows_data(); }

    void aHiddenDayATimerRanOnIsSteppedTo()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, now);
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(now);
        AppModelFixture f;
        f.model.prefs().setHiddenWeekdays({1, 7});
        f.running(start);
        f.commit();
        f.model.reloadFromStore();
        f.model.setNow(now);
        const SecondsByDay ran = ranOnEachDay({start}, now);

        f.model.selectDay(start);
        QStringList steppedTo;
        QStringList meant;
        for (auto day = std::next(ran.keyBegin()); day != ran.keyEnd(); ++day) {
            f.model.stepSelectedDaySkippingHidden(1);
            steppedTo << LocalCalendar::localDate(f.model.selectedDate()).toString(Qt::ISODate);
            meant << day->toString(Qt::ISODate);
        }
        QCOMPARE(steppedTo, meant);
        f.model.ensureSelectedDayVisible();
        QCOMPARE(LocalCalendar::localDate(f.model.selectedDate()), ran.lastKey());
    }

    // The clock carries a timer over each midnight while the app runs; a timer it did not carry (a
    // pull brought it after midnight, or its question waits) ran the same hours, and the user's goal
    // sees the same days: expected time of each day worked, today's from its midnight.
    void aTimerNotCarriedOverMeetsTheGoalAsOneCarriedOver_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("now");
        QTest::addRow("over one midnight") << berlin(3, 10, 23) << berlin(3, 11, 14);
        QTest::addRow("over two midnights") << berlin(3, 9, 23) << berlin(3, 11, 14);
    }

    void aTimerNotCarriedOverMeetsTheGoalAsOneCarriedOver()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, now);
        QCOMPARE(seenWithTheTimer(start, now, Filed::whole).goal, seenWithTheTimer(start, now, Filed::carried).goal);
    }

    // A start typed just after midnight for work begun before it is filed under today; the goal sees
    // the same days as for a timer started then and carried over by the clock: today's share from its
    // midnight.
    void aTimerTypedAfterMidnightMeetsTheGoalAsOneCarriedOver_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("now");
        QTest::addRow("23:00 on Tuesday, seen Wednesday 03:00") << berlin(3, 10, 23) << berlin(3, 11, 3);
        QTest::addRow("22:00 on Tuesday, seen Wednesday 08:00") << berlin(3, 10, 22) << berlin(3, 11, 8);
        QTest::addRow("23:00 on Sunday, seen Monday 03:00") << berlin(3, 8, 23) << berlin(3, 9, 3);
    }

    void aTimerTypedAfterMidnightMeetsTheGoalAsOneCarriedOver()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, now);
        QCOMPARE(seenWithTheTimer(start, now, Filed::typedToday).goal,
                 seenWithTheTimer(start, now, Filed::carried).goal);
    }

    // Stopping such a timer at once changes nothing the user did: the goal reads the same as just
    // before the stop, and as for a timer carried over by the clock and stopped then.
    void aTimerTypedAfterMidnightMeetsTheGoalTheSameOnceStopped_data()
    {
        aTimerTypedAfterMidnightMeetsTheGoalAsOneCarriedOver_data();
    }

    void aTimerTypedAfterMidnightMeetsTheGoalTheSameOnceStopped()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, now);
        const QString running = seenWithTheTimer(start, now, Filed::typedToday).goal;
        QCOMPARE(seenWithTheTimer(start, now, Filed::typedToday, true).goal, running);
        QCOMPARE(seenWithTheTimer(start, now, Filed::carried, true).goal, running);
    }

    // The same hours typed as a range after they ended (filed under today, as it holds now) are the
    // same work: the goal reads as for the timer stopped then.
    void aRangeTypedAfterMidnightMeetsTheGoalAsATimerStoppedThen_data()
    {
        aTimerTypedAfterMidnightMeetsTheGoalAsOneCarriedOver_data();
    }

    void aRangeTypedAfterMidnightMeetsTheGoalAsATimerStoppedThen()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, now);
        QCOMPARE(seenWithTheTimer(start, now, Filed::rangeToday).goal,
                 seenWithTheTimer(start, now, Filed::carried, true).goal);
    }

    // A day a timer ran through whole shows the block of it in the week, as the carried-over parts do.
    void aDayATimerRanThroughShowsItsBlock()
    {
        const QDateTime start = berlin(3, 9, 23);
        const QDateTime now = berlin(3, 11, 14);
        QCOMPARE(seenWithTheTimer(start, now, Filed::whole).weekColumns,
                 seenWithTheTimer(start, now, Filed::carried).weekColumns);
    }

private:
    struct Seen {
        QString goal;
        QString weekColumns;
    };

    // How a timer run from `start` is stored: carried over each midnight by the clock, left whole under
    // its first day, or whole under today (a start typed after midnight, before it), or typed as a range
    // up to `now` under today.
    enum class Filed { carried, whole, typedToday, rangeToday };

    // The week's goal figures and columns with one timer run from `start` to `now`, filed as `filed` says,
    // and stopped by the user at `now` if `stopped`.
    static Seen seenWithTheTimer(const QDateTime &start, const QDateTime &now, Filed filed, bool stopped = false)
    {
        const bool carried = filed == Filed::carried;
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(now);
        AppModelFixture f;
        f.model.prefs().setHiddenWeekdays({1, 7});
        f.model.prefs().setGoalMode(GoalMode::weekly);
        f.model.prefs().setWeeklyGoalHours(60);
        f.model.prefs().setWorkDaysPerWeek(5);
        f.model.prefs().setWeeklyOnlyWorkedDays(true);
        f.model.prefs().setUsualStartMinutes(9 * 60);
        f.model.prefs().setBreakAllowanceMinutes(0);
        QDateTime from = start;
        for (QDate day = LocalCalendar::localDate(start).addDays(1); carried && day <= LocalCalendar::localDate(now);
             day = day.addDays(1)) {
            const QDateTime midnight = LocalCalendar::startOfDay(day);
            f.entry(from, from.secsTo(midnight));
            from = midnight;
        }
        std::shared_ptr<StoredEntry> timer;
        if (filed == Filed::rangeToday)
            f.context().insert(StoredEntry::init(QUuid::createUuid(), dayKey(now), from, now));
        else if (filed == Filed::typedToday)
            f.context().insert(timer = StoredEntry::initRunning(QUuid::createUuid(), dayKey(now), from));
        else
            timer = f.running(from);
        f.commit();
        f.model.reloadFromStore();
        f.model.setNow(now);
        if (stopped && !f.model.stopEntry(timer))
            return {QStringLiteral("the stop was refused"), {}};
        MainWindowLayout layout;
        WeekContentModel week(f.model, layout);
        week.rebuildNow();
        QStringList days;
        for (const WeekDay &day : week.days()) {
            if (day.totalSeconds > 0)
                days << QStringLiteral("%1 %2 s in %3 blocks")
                            .arg(day.dayKey)
                            .arg(qRound64(day.totalSeconds))
                            .arg(day.items.size());
        }
        return {QStringLiteral("expected by now %1 s, goal colour %2")
                    .arg(qRound64(f.model.weekExpectedSeconds()))
                    .arg(f.model.goalStatusColor().name()),
                days.join(QStringLiteral(", "))};
    }
};

TICKWELL_TEST(RunningTimersOnTheirDaysTest)
#include "RunningTimersOnTheirDaysTest.moc"
