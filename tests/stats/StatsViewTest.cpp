/*
 * Exercises StatsView against the model of a StatsScene, where today is Wednesday 12 March 2025 at
 * 14:00. A typical case puts records into the scene, saves so that the caches reload, then builds
 * the view and reads its week, sidebar rows or day page. Getters show a change at once, while the
 * changed signal waits for the event loop. The view also takes part in the week cache: appeared()
 * and disappeared() decide whether its shown week is retained, and RetainSpy writes that traffic
 * down. The order of scene, spy and view matters, since locals are destroyed in reverse and the
 * view must go before the model it reads.
 */
#include "StatsScene.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContainer.h"
#include "stats/CalendarDay.h"
#include "stats/ProjectDonut.h"
#include "stats/StatsView.h"
#include "time/AppClock.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

namespace {

// The retained weeks after each change the caches announce, Mondays as day keys.
struct RetainSpy {
    explicit RetainSpy(StoreCaches &caches)
    {
        // The context object is the receiver, so the connection ends with the spy. The lambda
        // keeps the spy's address, so a spy has to stay where it was built.
        QObject::connect(&caches, &StoreCaches::retainedWeeksChanged, &context, [this, &caches] {
            QStringList mondays;
            for (const Week &week : caches.retainedWeeks())
                mondays << dayKey(week.monday);
            // Day keys are year, month, day with leading zeros, so sorting them as text sorts them
            // by date. The expected strings then do not depend on the order the caches hold the
            // weeks in.
            mondays.sort();
            // When no week is retained the join gives an empty string, so a release shows up as a
            // step of its own that compares equal to QString().
            steps << mondays.join(QLatin1Char(','));
        });
    }
    QObject context;
    QStringList steps;
};

// Text rather than a QDateTime, so that a failed comparison prints a plain local date.
QString monday(const StatsView &view)
{
    return dayKey(view.shownWeek().monday);
}

// Hides the entries table, so every fetch of entries fails.
void breakEntryFetches(AppModelFixture &f)
{
    // Renaming leaves the connection open and the other tables in place, so statements naming
    // StoredEntry fail while the rest of the store still answers.
    QSqlQuery(f.context().container().database())
        .exec(QStringLiteral("ALTER TABLE \"StoredEntry\" RENAME TO \"StoredEntryHidden\""));
}

} // namespace

// The window's state: which week it shows, what it keeps in the week cache and what each part reads.
class StatsViewTest : public QObject
{
    Q_OBJECT

    TimeZoneGuard zone{statsZone};

private slots:
    void followsTheMainWindowUntilAChevronIsPressed()
    {
        // The first stored date moves the view along to its week. After a step the view has a week
        // of its own, and storing 26 March leaves it on 10 March.
        StatsScene s;
        StatsView view(s.f.model);
        QVERIFY(view.selection().isWeek());
        QCOMPARE(monday(view), QStringLiteral("2025-03-10"));
        s.f.model.storeSelectedDate(StatsScene::march(19));
        QCOMPARE(monday(view), QStringLiteral("2025-03-17"));

        view.shiftWeek(-1);
        QCOMPARE(monday(view), QStringLiteral("2025-03-10"));
        s.f.model.storeSelectedDate(StatsScene::march(26));
        QCOMPARE(monday(view), QStringLiteral("2025-03-10"));
        // No bound into the future.
        for (int step = 0; step < 60; ++step)
            view.shiftWeek(1);
        // 60 weeks are 420 days: 10 March 2025 plus 365 is 10 March 2026, and 55 days more is 4
        // May. The first row is the overview, which reads 0:00 for a week without entries.
        QCOMPARE(monday(view), QStringLiteral("2026-05-04"));
        QCOMPARE(view.sidebarRows().front().detail, QStringLiteral("0:00"));
    }

    void stepsSelectTheOverviewAndJumpSelectsToday()
    {
        // A step drops the selected day, as that day does not belong to the new week. Jumping to
        // today does two things: it goes back to the current week and selects the day in it.
        StatsScene s;
        StatsView view(s.f.model);
        view.select(StatsView::Selection::ofDay(StatsScene::march(11)));
        QCOMPARE(view.detailDay(), StatsScene::march(11));
        view.shiftWeek(-3);
        QVERIFY(view.selection().isWeek());
        QVERIFY(!view.detailDay());
        view.jumpToToday();
        QCOMPARE(monday(view), QStringLiteral("2025-03-10"));
        QCOMPARE(view.detailDay(), StatsScene::march(12));
        const auto rows = view.sidebarRows();
        // Exactly one, so selecting a day must also take the mark off the overview row.
        QCOMPARE(std::count_if(rows.begin(), rows.end(), [](const auto &row) { return row.selected; }), 1);
        // Row 0 is the overview and Monday is row 1, which puts Wednesday at 3.
        QVERIFY(rows[3].selected);
    }

    void jumpToTodayOnAHiddenWeekdayShowsTheOverviewWithNoRowSelected()
    {
        StatsScene s;
        s.f.prefs.setHiddenWeekdays({4}); // Wednesday
        StatsView view(s.f.model);
        view.shiftWeek(2);
        view.jumpToToday();
        // The selection is still a day, yet there is no day to show. Code that finds isWeek()
        // false must therefore still check detailDay() before using it.
        QVERIFY(!view.selection().isWeek());
        QVERIFY(!view.detailDay());
        const auto rows = view.sidebarRows();
        QCOMPARE(rows.size(), 7); // the overview and six days
        QVERIFY(std::none_of(rows.begin(), rows.end(), [](const auto &row) { return row.selected; }));
    }

    void keepsTheShownWeekRetainedWhileOnScreen()
    {
        StatsScene s;
        StoreCaches &caches = s.f.model.caches();
        RetainSpy spy(caches);
        {
            StatsView view(s.f.model);
            // Building the view retains nothing; that begins with appeared().
            QVERIFY(spy.steps.isEmpty());
            view.appeared();
            QCOMPARE(spy.steps, QStringList{QStringLiteral("2025-03-10")});
            view.shiftWeek(-1);
            // Release of the old week, then retain of the new one.
            QCOMPARE(spy.steps.mid(1), (QStringList{QString(), QStringLiteral("2025-03-03")}));
            QVERIFY(caches.weeks().contains(Week(StatsScene::march(3))));
            // A new data version announces the same week once more without releasing it in
            // between. The steps are now 10 March, empty, 3 March, 3 March, hence the count of
            // four.
            s.f.model.setDataVersion(s.f.model.dataVersion() + 1);
            QCOMPARE(spy.steps.last(), QStringLiteral("2025-03-03"));
            QCOMPARE(spy.steps.size(), 4);
            view.disappeared();
            QCOMPARE(spy.steps.last(), QString());
            // Neither selected nor current: dropped.
            QVERIFY(!caches.weeks().contains(Week(StatsScene::march(3))));
            // Back on screen before the scope ends, so that the destructor has a retained week to
            // give back without a call to disappeared().
            view.appeared();
        }
        // Destroyed while on screen: released, but the current week stays cached.
        QCOMPARE(spy.steps.last(), QString());
        QVERIFY(caches.weeks().contains(Week(StatsScene::march(10))));
        QVERIFY(caches.retainedWeeks().isEmpty());
    }

    void offScreenStepsTouchNoCache()
    {
        StatsScene s;
        // The spy is connected before the view exists, so the view's construction is covered as
        // well as the step and the new data version.
        RetainSpy spy(s.f.model.caches());
        StatsView view(s.f.model);
        view.shiftWeek(-2);
        s.f.model.setDataVersion(s.f.model.dataVersion() + 1);
        QVERIFY(spy.steps.isEmpty());
    }

    void aRetainedWeekFollowsLocalSaves()
    {
        StatsScene s;
        auto project = s.f.project(QStringLiteral("Website"));
        auto entry = s.f.entry(StatsScene::march(11, 9), 3600, project);
        s.save();
        StatsView view(s.f.model);
        view.appeared();
        // The view now shows 3 to 9 March while the entry lies on 11 March, so its total starts at
        // zero.
        view.shiftWeek(-1);
        QCOMPARE(view.weekTrackedSeconds(), 0.0);
        const int version = s.f.model.dataVersion();
        // The editor moves the entry into the week this window shows.
        const Outcome moved = s.f.model.updateEntry(entry, project, nullptr, std::nullopt, StatsScene::march(4),
                                                    StatsScene::march(4, 9), StatsScene::march(4, 11), false);
        QVERIFY2(moved.succeeded(), qPrintable(moved.reasonKey()));
        // The data version has not moved, so the new total of two hours, 9:00 to 11:00, cannot
        // depend on a version change. The retained week has to be kept up to date by the save
        // itself.
        QCOMPARE(s.f.model.dataVersion(), version);
        QCOMPARE(view.weekTrackedSeconds(), 7200.0);
    }

    void aFailedWeekReadIsAnErrorNotAnEmptyWeek()
    {
        StatsScene s;
        s.f.entry(StatsScene::march(11, 9), 3600);
        s.save();
        StatsView view(s.f.model);
        view.appeared();
        // The first read succeeds, which shows that the error below comes from the hidden table
        // and not from the scene.
        QVERIFY(!view.errorText());
        breakEntryFetches(s.f);
        // The week was already read, so a new data version is needed to have it read again, this
        // time without its table.
        s.f.model.setDataVersion(s.f.model.dataVersion() + 1);
        QCOMPARE(view.errorText(), localizedText(QStringLiteral("stats.error.week_unreadable")));
        // A row reading 0:00 would claim that nothing was tracked, when in truth the time is
        // unknown.
        for (const auto &row : view.sidebarRows())
            QVERIFY2(!row.detail.contains(QStringLiteral("0:00")), qPrintable(row.title));
        QVERIFY(s.f.model.caches().isWeekUnreadable(view.shownWeek()));
    }

    void changesOfOneTurnNotifyOnce()
    {
        StatsScene s;
        StatsView view(s.f.model);
        QSignalSpy changed(&view, &StatsView::changed);
        // Three sources change in one turn: the model's time, a preference and the view's own
        // selection. None may notify directly; they share one signal, delivered when settle()
        // processes the pending events.
        s.f.model.setNow(StatsScene::march(12, 15));
        s.f.prefs.setWeeklyGoalHours(30);
        view.select(StatsView::Selection::ofDay(StatsScene::march(10)));
        QCOMPARE(changed.count(), 0);
        StatsScene::settle();
        QCOMPARE(changed.count(), 1);
    }

    // Time on a hidden weekday still counts and is listed; an empty hidden weekday is not.
    void hiddenWeekdaysHoldingTimeStayAndRunningEntriesCountToNow()
    {
        StatsScene s;
        s.f.entry(StatsScene::march(10, 9), 3600);
        s.f.entry(StatsScene::march(15, 9), 1800); // Saturday
        s.f.running(StatsScene::march(12, 13));
        s.save();
        StatsView view(s.f.model);
        // Monday's hour, Saturday's half hour and the timer from 13:00 to 14:00 make 9000 seconds.
        QCOMPARE(view.weekTrackedSeconds(), 3600.0 + 1800 + 3600);
        // Weekdays count from Sunday as 1, so this hides Sunday and Saturday. Saturday holds time
        // and stays, Sunday is empty and goes, which leaves six days.
        s.f.prefs.setHiddenWeekdays({1, 7});
        QCOMPARE(view.weekTrackedSeconds(), 9000.0);
        QCOMPARE(view.shownDays().size(), qsizetype(6));
        QCOMPARE(view.sidebarRows().last().day, StatsScene::march(15));
        QCOMPARE(view.sidebarRows().last().detail, QStringLiteral("0:30"));
        // Nothing is saved here. The running entry is measured against the model's time when read,
        // so half an hour more gives 10800 seconds in the week and 1:30 on Wednesday.
        s.f.model.setNow(StatsScene::march(12, 14, 30));
        QCOMPARE(view.weekTrackedSeconds(), 10800.0);
        QCOMPARE(view.sidebarRows()[3].detail, QStringLiteral("1:30"));
    }

    void sidebarRows_data()
    {
        QTest::addColumn<QDateTime>("day");
        QTest::addColumn<double>("dayOff");
        QTest::addColumn<qint64>("tracked");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("symbol");
        // The goal is 40 hours over five days, so eight hours off take up a full day and the row
        // says so in words. Three hours are a part of it, and the next row gives the amount
        // instead.
        QTest::newRow("day off, nothing tracked") << StatsScene::march(10) << 8.0 * 3600 << qint64(0)
                                                  << localizedText(QStringLiteral("week.off"))
                                                  << QStringLiteral("beach.umbrella");
        QTest::newRow("partial day off, nothing tracked")
            << StatsScene::march(10) << 3.0 * 3600 << qint64(0)
            << localizedText(QStringLiteral("day_off.amount_short"), {QStringLiteral("3:00")})
            << QStringLiteral("beach.umbrella");
        // Tracked time takes the place of the day-off text, but the umbrella stays.
        QTest::newRow("day off with time") << StatsScene::march(10) << 4.0 * 3600 << qint64(5400)
                                           << QStringLiteral("1:30") << QStringLiteral("beach.umbrella");
        QTest::newRow("today") << StatsScene::march(12) << 0.0 << qint64(0) << QStringLiteral("0:00")
                               << QStringLiteral("sun.max.fill");
        QTest::newRow("any other day") << StatsScene::march(13) << 0.0 << qint64(600) << QStringLiteral("0:10")
                                       << QStringLiteral("calendar");
    }

    void sidebarRows()
    {
        QFETCH(QDateTime, day);
        QFETCH(double, dayOff);
        QFETCH(qint64, tracked);
        QFETCH(QString, detail);
        QFETCH(QString, symbol);
        StatsScene s;
        // Zero in a data row means no such record, so neither a day off of no length nor an empty
        // entry is made.
        if (dayOff > 0)
            s.f.model.setDayOff(day, dayOff);
        if (tracked > 0)
            s.f.entry(day.addSecs(9 * 3600), tracked);
        s.save();
        StatsView view(s.f.model);
        const auto rows = view.sidebarRows();
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto &r) { return r.day == day; });
        QVERIFY(row != rows.end());
        QCOMPARE(row->detail, detail);
        QCOMPARE(row->symbol, symbol);
        // The day is held in UTC, where Berlin's midnight of 10 March is 23:00 on 9 March. Without
        // the conversion the title would name the day before.
        QCOMPARE(row->title, QLocale().toString(day.toLocalTime(), QStringLiteral("ddd d")));
        QVERIFY(rows.front().selected);
        QCOMPARE(rows.front().symbol, QStringLiteral("chart.bar.fill"));
    }

    void weekGoalIsTheWeeklyGoalLessTheVisibleDaysOff()
    {
        StatsScene s;
        s.f.model.setDayOff(StatsScene::march(11), 8 * 3600);
        s.save();
        StatsView view(s.f.model);
        // 40 hours less the 8 of Tuesday.
        QCOMPARE(view.weekGoalText(), localizedText(QStringLiteral("stats.goal"), {QStringLiteral("32:00")}));
        // Not scaled by the visible days.
        s.f.prefs.setHiddenWeekdays({2});
        // Hiding Monday leaves Tuesday's day off in view, so the same 8 hours come off the full
        // 40.
        QCOMPARE(view.weekGoalText(), localizedText(QStringLiteral("stats.goal"), {QStringLiteral("32:00")}));
        s.f.prefs.setGoalMode(GoalMode::none);
        QVERIFY(!view.weekGoalText());
        QVERIFY(!view.dailyGoalHours());
    }

    void dayPageOrdersEntriesAndChoosesItsEmptyState()
    {
        StatsScene s;
        // The later entry goes in first, so insertion order cannot pass for sorting by start.
        auto late = s.f.entry(StatsScene::march(11, 15), 600);
        auto early = s.f.entry(StatsScene::march(11, 8), 600);
        // This entry has a day and a length but no start time. It has no place among the timed
        // ones and comes after them, yet its 900 seconds count: 600 + 600 + 900 is 2100, or 0:35.
        auto durationOnly = StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2025-03-11"), 900);
        s.f.context().insert(durationOnly);
        s.f.model.setDayOff(StatsScene::march(13), 8 * 3600);
        s.save();
        StatsView view(s.f.model);
        view.select(StatsView::Selection::ofDay(StatsScene::march(11)));
        const auto page = *view.dayPage();
        QCOMPARE(page.entries.size(), size_t(3));
        QCOMPARE(page.entries[0], early);
        QCOMPARE(page.entries[1], late);
        QCOMPARE(page.entries[2], durationOnly);
        QVERIFY(!page.empty);
        QCOMPARE(page.trackedText, localizedText(QStringLiteral("week.tracked"), {QStringLiteral("0:35")}));

        view.select(StatsView::Selection::ofDay(StatsScene::march(10)));
        QCOMPARE(view.dayPage()->empty->title, localizedText(QStringLiteral("stats.nothing_tracked")));
        QCOMPARE(view.dayPage()->empty->symbol, QStringLiteral("calendar.day.timeline.left"));
        // With no entries on the page, a day off supplies the title and message of the empty state
        // in place of "nothing tracked".
        view.select(StatsView::Selection::ofDay(StatsScene::march(13)));
        const auto off = *view.dayPage();
        QCOMPARE(off.empty->title, s.f.model.dayOffTitle(StatsScene::march(13)));
        QCOMPARE(off.empty->message, s.f.model.dayOffAmountDescription(StatsScene::march(13)));
        QCOMPARE(off.dayOffText, localizedText(QStringLiteral("week.off")));
        QCOMPARE(off.donutTimeOffSeconds, 8.0 * 3600);
    }

    // A timer running since Tuesday 22:00 and still filed under Tuesday, as it stays while a question
    // about its time away waits over midnight or after the answer "keep": at Wednesday 14:00 the
    // statistics count two hours on Tuesday and fourteen today, in the donuts as in the totals, and
    // today's page shows the timer rather than "Nothing tracked".
    void aTimerRunningSinceYesterdayCountsOnEachDayItRan_data()
    {
        // A failed comparison ends the test function, so a row for each figure lets the others
        // still run and report under their own names.
        QTest::addColumn<QString>("figure");
        for (const char *figure : {"the week's donut", "today's page lists the timer", "today's donut",
                                   "yesterday's donut", "today's timeline from midnight"})
            QTest::newRow(figure) << QString::fromLatin1(figure);
    }

    void aTimerRunningSinceYesterdayCountsOnEachDayItRan()
    {
        QFETCH(QString, figure);
        StatsScene s;
        const auto project = s.f.project(QStringLiteral("Acme"));
        auto timer = s.f.running(StatsScene::march(11, 22));
        timer->setProject(project);
        s.save();
        // The model takes its time from AppClock, at 14:00 in this scene, so the timer has run for
        // 16 hours.
        s.f.model.setNow(AppClock::now());
        StatsView view(s.f.model);
        const QDateTime now = s.f.model.now();
        const QColor secondary(Qt::gray);
        // Selects the day first, as the page belongs to the selection, and returns a copy that a
        // later selection does not change.
        const auto onDay = [&](int day) {
            view.select(StatsView::Selection::ofDay(StatsScene::march(day)));
            return *view.dayPage();
        };
        // Midnight splits the timer: 22:00 to 24:00 on Tuesday, 0:00 to 14:00 on Wednesday.
        QCOMPARE(view.trackedByDay().value(StatsScene::march(11)), 2 * 3600.0);
        QCOMPARE(view.trackedByDay().value(StatsScene::march(12)), 14 * 3600.0);

        if (figure == QLatin1String("the week's donut")) {
            QCOMPARE(ProjectDonut(view.weekEntries(), now, view.weekTimeOffSeconds(), secondary).trackedSeconds(),
                     16 * 3600.0);
        } else if (figure == QLatin1String("today's page lists the timer")) {
            const auto page = onDay(12);
            QCOMPARE(page.trackedSeconds, 14 * 3600.0);
            if (page.empty)
                QFAIL(qPrintable(QStringLiteral("today's page reads \"%1\" under \"%2\"")
                                     .arg(page.empty->title, page.trackedText)));
            QCOMPARE(page.entries.size(), size_t(1));
        } else if (figure == QLatin1String("today's timeline from midnight")) {
            const auto page = onDay(12);
            const CalendarDay timeline(page.entries, page.breaks, now, StatsView::hourHeight, StatsView::timelineGutter);
            QCOMPARE(timeline.spans().size(), 1);
            // The span begins at midnight, not at the timer's own start at 22:00 the evening
            // before.
            QCOMPARE(timeline.spans().front().start, StatsScene::march(12));
            QCOMPARE(timeline.spans().front().end, now);
        } else {
            // Takes the two donut rows left over, today's and yesterday's. A new row needs a
            // branch above, or it ends up here.
            const auto page = onDay(figure.startsWith(QLatin1String("today")) ? 12 : 11);
            QCOMPARE(ProjectDonut(page.entries, now, page.donutTimeOffSeconds, secondary).trackedSeconds(),
                     page.trackedSeconds);
        }
    }

    // The same timer, running since Tuesday 22:00, at Wednesday 14:00: a block on a day's timeline
    // reads that day's part of it, as the page's total above it does.
    void aTimerRunningSinceYesterdayReadsEachDaysPartOnTheTimeline_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("detail");
        // A length of 14 hours, which happens to read like the time of day in the scene.
        QTest::newRow("today's block") << 12 << QStringLiteral("14:00");
        QTest::newRow("yesterday's block") << 11 << QStringLiteral("2:00");
    }

    void aTimerRunningSinceYesterdayReadsEachDaysPartOnTheTimeline()
    {
        QFETCH(int, day);
        QFETCH(QString, detail);
        StatsScene s;
        auto timer = s.f.running(StatsScene::march(11, 22));
        timer->setProject(s.f.project(QStringLiteral("Acme")));
        s.save();
        s.f.model.setNow(AppClock::now());
        StatsView view(s.f.model);
        view.select(StatsView::Selection::ofDay(StatsScene::march(day)));
        const auto page = *view.dayPage();
        QCOMPARE(page.trackedText, localizedText(QStringLiteral("week.tracked"), {detail}));
        const CalendarDay timeline(page.entries, page.breaks, s.f.model.now(), StatsView::hourHeight,
                                   StatsView::timelineGutter);
        const auto blocks = timeline.blocks(400, QColor(Qt::gray), {});
        QCOMPARE(blocks.size(), 1);
        // The same text as in the page's total, so the block must show the day's share and not the
        // timer's full 16:00.
        QCOMPARE(blocks.front().detail, detail);
    }
};

// The class with Q_OBJECT lives in a source file, so the moc output has to be included after its
// definition.
TICKWELL_TEST(StatsViewTest)
#include "StatsViewTest.moc"
