/*
 * Exercises the caches that the app model keeps over its store: projects, weeks, the running entry
 * and today's entries. Each test fixes the clock, fills a fixture's store, brings the caches up to
 * date by a save, a reload or a cache call, then checks what they hold or which signals they sent.
 * The clock is set before the fixture is built, because the current week and today depend on it.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "LogCapture.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "model/StoredClient.h"
#include "model/StoredDayOff.h"
#include "model/StoredFavorite.h"
#include "platform/store/StoreContainer.h"
#include "time/LocalCalendar.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

namespace {

// A Tuesday.
const QDateTime tuesday = QDateTime(QDate(2026, 3, 10), QTime(11, 0), Qt::UTC);

QDateTime startOf(QDate date)
{
    return LocalCalendar::startOfDay(date);
}

} // namespace

class StoreCachesTest : public QObject
{
    Q_OBJECT

private slots:
    void unchangedReloadNotifiesNobodyButTheWeeks()
    {
        FixedClock clock(tuesday);
        AppModelFixture f;
        auto project = f.project(QStringLiteral("Acme"));
        auto task = f.task(QStringLiteral("Build"), project);
        f.context().insert(StoredClient::init(QStringLiteral("Client"), std::nullopt, QUuid::createUuid()));
        f.context().insert(StoredFavorite::init(QUuid::createUuid(), task));
        f.running(tuesday.addSecs(-600));
        f.commit();
        f.model.reloadFromStore();

        StoreCaches &caches = f.model.caches();
        // The spies are attached after the first reload, so they count only what the second one
        // sends over unchanged data.
        QSignalSpy projects(&caches, &StoreCaches::projectsChanged);
        QSignalSpy clients(&caches, &StoreCaches::clientsChanged);
        QSignalSpy favorites(&caches, &StoreCaches::favoritesChanged);
        QSignalSpy running(&caches, &StoreCaches::runningEntryChanged);
        QSignalSpy today(&caches, &StoreCaches::todayEntriesChanged);
        QSignalSpy weeks(&caches, &StoreCaches::weeksChanged);
        QSignalSpy dataVersion(&f.model, &AppModel::dataVersionChanged);
        f.model.reloadFromStore();

        QCOMPARE(projects.count(), 0);
        QCOMPARE(clients.count(), 0);
        QCOMPARE(favorites.count(), 0);
        QCOMPARE(running.count(), 0);
        QCOMPARE(today.count(), 0);
        // Weeks and the data version are announced on every reload, even when nothing differs; the
        // five signals above need a real change.
        QCOMPARE(weeks.count(), 1);
        QCOMPARE(dataVersion.count(), 1);
        QCOMPARE(caches.projects().size(), size_t(1));
        QVERIFY(caches.runningEntry());
    }

    void projectsAreActiveOnlyAndSortedByName()
    {
        FixedClock clock(tuesday);
        AppModelFixture f;
        f.project(QStringLiteral("beta 10"));
        f.project(QStringLiteral("Beta 9"));
        f.project(QStringLiteral("alpha"));
        f.project(QStringLiteral("Archived"), false);
        f.commit();
        f.model.caches().reloadProjects();

        QStringList names;
        for (const auto &project : f.model.caches().projects())
            names << project->name();
        // The order ignores case and compares digits as numbers. Plain character order would give
        // "Beta 9", "alpha", "beta 10".
        QCOMPARE(names, (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta 9"), QStringLiteral("beta 10")}));
    }

    void weekRetentionKeepsSelectedCurrentAndRetained()
    {
        FixedClock clock(tuesday);
        AppModelFixture f;
        StoreCaches &caches = f.model.caches();
        const Week current = f.model.currentWeek();
        QCOMPARE(caches.weeks().size(), 1);

        const Week earlier = current.adding(-3);
        const Week retained = current.adding(-5);
        // 17 February is 21 days before the clock's 10 March, so it falls in the week three back.
        // The current week stays cached beside it, which makes two.
        f.model.storeSelectedDate(startOf(QDate(2026, 2, 17)));
        QCOMPARE(caches.weeks().size(), 2);
        QVERIFY(caches.weeks().contains(earlier));

        caches.retainWeek(retained);
        // Selecting 11 March makes the selected week the current one again. The week three back
        // then has nothing to hold it and is dropped, while the one five back stays because it was
        // retained.
        f.model.storeSelectedDate(startOf(QDate(2026, 3, 11)));
        QCOMPARE(caches.weeks().size(), 2);
        QVERIFY(caches.weeks().contains(current));
        QVERIFY(caches.weeks().contains(retained));
        QVERIFY(!caches.weeks().contains(earlier));

        // Releasing the selected week forgets the retention but keeps its data.
        caches.retainWeek(current);
        caches.releaseWeeks(current);
        QVERIFY(!caches.retainedWeeks().contains(current));
        QVERIFY(caches.weeks().contains(current));
        // This week is neither selected nor current, so the release drops its data at once and
        // leaves just the current week.
        caches.releaseWeeks(retained);
        QCOMPARE(caches.weeks().size(), 1);
    }

    void retainedWeekFollowsSaves()
    {
        FixedClock clock(tuesday);
        AppModelFixture f;
        StoreCaches &caches = f.model.caches();
        const Week retained = f.model.currentWeek().adding(-2);
        caches.retainWeek(retained);
        // The entry is added after the week was retained, so only the save can bring it into the
        // cache.
        f.entry(retained.monday.addSecs(9 * 3600), 600);
        QVERIFY(f.model.save());
        // The fallback is an empty week, so a week missing from the cache fails on the count of
        // entries.
        QCOMPARE(caches.weeks().value(retained, WeekData(retained)).entries.size(), size_t(1));
    }

    void aWeekThatCannotBeReadIsUnreadableNotEmpty()
    {
        FixedClock clock(tuesday);
        AppModelFixture f;
        StoreCaches &caches = f.model.caches();
        const Week current = f.model.currentWeek();
        f.entry(current.monday.addSecs(9 * 3600), 600);
        QVERIFY(f.model.save());
        QVERIFY(!caches.isWeekUnreadable(current));
        QSqlDatabase database = f.context().container().database();
        // Renaming the table makes reads of it fail while its rows survive, so the same entry can
        // be found again once the name is restored.
        QSqlQuery(database).exec(QStringLiteral("ALTER TABLE \"StoredEntry\" RENAME TO \"StoredEntryHidden\""));
        LogCapture log;
        // The week was already cached, yet retaining it reads the store again. The failed read
        // also removes the older data, so callers can't mistake it for current.
        caches.retainWeek(current);
        caches.retainWeek(current);
        QVERIFY(caches.isWeekUnreadable(current));
        QVERIFY(!caches.weeks().contains(current));
        // Logged once while it stays unreadable.
        QCOMPARE(log.allText().count(QStringLiteral("fetch failed")), 1);
        QSqlQuery(database).exec(QStringLiteral("ALTER TABLE \"StoredEntryHidden\" RENAME TO \"StoredEntry\""));
        // A later successful read clears the unreadable mark; no reload of the whole model is
        // needed.
        caches.retainWeek(current);
        QVERIFY(!caches.isWeekUnreadable(current));
        QCOMPARE(caches.weeks().value(current, WeekData(current)).entries.size(), size_t(1));
    }

    void weekHoldsMondayToSundayByDayKey()
    {
        // The zone is set first because day and week boundaries are worked out in local time. In
        // Berlin this week's Sunday has only 23 hours, so seven times 24 hours from Monday's start
        // would reach into the next Monday.
        TimeZoneGuard zone("Europe/Berlin");
        // The week of the spring clock change (Sunday 29 March 2026).
        FixedClock clock(QDateTime(QDate(2026, 3, 25), QTime(12, 0), Qt::UTC));
        AppModelFixture f;
        const auto at = [](QDate day) { return LocalCalendar::dateAt(day, QTime(10, 0)); };
        // Sunday 22 March and Monday 30 March lie one day outside either end of the week, so two
        // of the four entries must be left out.
        f.entry(at(QDate(2026, 3, 22)), 600);
        auto monday = f.entry(at(QDate(2026, 3, 23)), 600);
        auto sunday = f.entry(at(QDate(2026, 3, 29)), 600);
        f.entry(at(QDate(2026, 3, 30)), 600);
        // The day off carries a day key, not a time, and must be matched to the week's last day.
        f.context().insert(StoredDayOff::init(QUuid::createUuid(), QStringLiteral("2026-03-29"), 3600));
        QVERIFY(f.model.save());

        const WeekData week = f.model.weekData(f.model.currentWeek());
        QCOMPARE(week.entries.size(), size_t(2));
        QCOMPARE(week.entries.front(), monday);
        QCOMPARE(week.entries.back(), sunday);
        QCOMPARE(week.daysOff.size(), size_t(1));
        QCOMPARE(week.timeOffSeconds(startOf(QDate(2026, 3, 29))), 3600.0);
    }

    void runningEntryFollowsTheStore()
    {
        FixedClock clock(tuesday);
        AppModelFixture f;
        QSignalSpy running(&f.model.caches(), &StoreCaches::runningEntryChanged);
        auto entry = f.running(tuesday.addSecs(-600));
        QVERIFY(f.model.save());
        QCOMPARE(f.model.caches().runningEntry(), entry);
        // The pulse runs just while an entry is running: the save that brings the entry in starts
        // it, and the save after the stop ends it.
        QVERIFY(f.services.pulseActive);

        entry->stop(tuesday);
        QVERIFY(f.model.save());
        QVERIFY(!f.model.caches().runningEntry());
        QVERIFY(!f.services.pulseActive);
        // One signal for the start and one for the stop, so neither save announces the change
        // twice.
        QCOMPARE(running.count(), 2);
    }

    void todayFollowsTheClock()
    {
        FixedClock clock(tuesday);
        AppModelFixture f;
        f.entry(tuesday.addSecs(-3600), 600);
        // This entry starts a day after the clock's time, so today's list holds just the one from
        // an hour before it.
        f.entry(tuesday.addDays(1), 600);
        QVERIFY(f.model.save());
        QCOMPARE(f.model.caches().todayEntries().size(), size_t(1));

        // Two days on is Thursday, past both entries, so the list must come out empty. Nothing is
        // saved here; the explicit reload is what applies the new date.
        clock.set(tuesday.addDays(2));
        f.model.caches().reloadToday();
        QVERIFY(f.model.caches().todayEntries().empty());
    }
};

TICKWELL_TEST(StoreCachesTest)
#include "StoreCachesTest.moc"
