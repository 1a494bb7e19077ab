/*
 * Checks how WeekData and MonthData answer questions about a day when their records name that day
 * by a text key. The tests build the records in memory and put them straight into the public
 * vectors of either type, so no store takes part. A week is then asked with an instant of the day,
 * while a month gives back a whole map by key. Where a timer is still running, the tests pass the
 * present moment in and also fix the clock to it. Everything runs in Berlin time, which the starts
 * of days and the short Sunday depend on.
 */
#include "FixedClock.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "calendar/GoalMath.h"
#include "core/MonthData.h"
#include "core/WeekData.h"
#include "model/StoredBreak.h"
#include "model/StoredDayOff.h"
#include "model/StoredEntry.h"
#include "time/LocalCalendar.h"

#include <QTest>

namespace {

QDateTime at(QDate date, QTime time)
{
    return LocalCalendar::dateAt(date, time);
}

// The key is handed on as given, so a test can also pass a malformed or impossible day.
std::shared_ptr<StoredEntry> duration(const QString &day, qint64 seconds)
{
    return StoredEntry::initDuration(QUuid::createUuid(), day, seconds);
}

std::shared_ptr<StoredDayOff> dayOff(const QString &day, std::optional<qint64> seconds)
{
    return StoredDayOff::init(QUuid::createUuid(), day, seconds);
}

// Nothing here compares the key with the date, so the caller has to name the same day in both. The
// date places the half hour from 12:00 to 12:30.
std::shared_ptr<StoredBreak> breakOn(const QString &day, QDate date)
{
    return StoredBreak::init(QUuid::createUuid(), day, at(date, QTime(12, 0)), at(date, QTime(12, 30)), std::nullopt,
                             BreakKind::lunch);
}

// Nothing is filtered or sorted: the vectors land in the data as given, so a test can mix in
// records of other days and rely on their order.
WeekData weekData(const Week &week, std::vector<std::shared_ptr<StoredEntry>> entries,
                  std::vector<std::shared_ptr<StoredBreak>> breaks, std::vector<std::shared_ptr<StoredDayOff>> daysOff)
{
    WeekData data(week);
    data.entries = std::move(entries);
    data.breaks = std::move(breaks);
    data.daysOff = std::move(daysOff);
    return data;
}

MonthData monthData(const Month &month, std::vector<std::shared_ptr<StoredEntry>> entries,
                    std::vector<std::shared_ptr<StoredDayOff>> daysOff)
{
    MonthData data(month);
    data.entries = std::move(entries);
    data.daysOff = std::move(daysOff);
    return data;
}

} // namespace

// The records of a week and of a month, looked up by day key. The week of Monday 25 March 2024
// ends with the spring clock change in Berlin.
class WeekDataTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test function and cleanupTestCase once after the
    // last, so the optional holds the zone for all of them.
    void initTestCase() { defaultZone.emplace("Europe/Berlin"); }
    void cleanupTestCase() { defaultZone.reset(); }

    void recordsByDayKeepTheirOrder()
    {
        const auto first = duration("2024-03-25", 600);
        const auto second = duration("2024-03-26", 700);
        const auto third = duration("2024-03-25", 800);
        const auto lunch = breakOn("2024-03-31", QDate(2024, 3, 31));
        const Week week(at(QDate(2024, 3, 27), QTime(9, 0)));
        const WeekData data = weekData(week, {first, second, third}, {lunch}, {});
        const QList<QDateTime> days = week.days();

        // The entries went in as Monday, Tuesday, Monday. Monday must give back the 600 s one
        // before the 800 s one, and as shared pointers compare by address, these must be the very
        // same records.
        QCOMPARE(data.entriesOn(days[0]), (std::vector<std::shared_ptr<StoredEntry>>{first, third}));
        QCOMPARE(data.entriesOn(days[1]), std::vector<std::shared_ptr<StoredEntry>>{second});
        QVERIFY(data.entriesOn(days[2]).empty());
        QVERIFY(data.entriesOn(week.adding(1).monday).empty());
        // Any instant of the day finds it, also on the 23-hour Sunday.
        QCOMPARE(data.breaksOn(at(QDate(2024, 3, 31), QTime(23, 30))),
                 std::vector<std::shared_ptr<StoredBreak>>{lunch});
        QVERIFY(data.breaksOn(days[0]).empty());
    }

    void uncachedWeekIsEmpty()
    {
        const Week week(at(QDate(2024, 3, 27), QTime(9, 0)));
        // Made from the week alone, without any records filled in, the data must still answer
        // lookups.
        const WeekData data(week);
        QCOMPARE(data.week, week);
        QVERIFY(data.entries.empty() && data.breaks.empty() && data.daysOff.empty());
        QVERIFY(data.trackedSecondsByDay(at(QDate(2024, 3, 27), QTime(10, 0))).isEmpty());
    }

    void timeOff_data()
    {
        QTest::addColumn<QList<std::optional<qint64>>>("amounts");
        QTest::addColumn<bool>("hasDayOff");
        QTest::addColumn<double>("seconds");
        using Amounts = QList<std::optional<qint64>>;
        QTest::newRow("largest, not the sum") << Amounts{3600, 7200} << true << 7200.0;
        // A day can be off without any seconds to show for it, so the presence of a record has its
        // own column beside the amount. The negative row also expects true with 0.0.
        QTest::newRow("record without an amount") << Amounts{std::nullopt} << true << 0.0;
        QTest::newRow("with and without an amount") << Amounts{std::nullopt, 3600} << true << 3600.0;
        QTest::newRow("negative amount") << Amounts{-500} << true << 0.0;
        QTest::newRow("no record") << Amounts{} << false << 0.0;
    }
    void timeOff()
    {
        QFETCH(QList<std::optional<qint64>>, amounts);
        QFETCH(bool, hasDayOff);
        QFETCH(double, seconds);
        // Tuesday's 28800 s exceed every amount expected below, so taking them for Wednesday's
        // would fail each row, also the one without records.
        std::vector<std::shared_ptr<StoredDayOff>> records{dayOff("2024-03-26", 28800)}; // another day
        for (const auto &amount : amounts)
            records.push_back(dayOff("2024-03-27", amount));
        const Week week(at(QDate(2024, 3, 27), QTime(9, 0)));
        const WeekData data = weekData(week, {}, {}, records);
        const QDateTime wednesday = week.days()[2];
        QCOMPARE(data.hasDayOff(wednesday), hasDayOff);
        QCOMPARE(data.timeOffSeconds(wednesday), seconds);
    }

    void trackedSecondsByDay()
    {
        const QDateTime now = at(QDate(2024, 3, 31), QTime(10, 0));
        FixedClock clock(now);
        // Running since 08:30, after the clock change, so it counts 90 minutes up to 10:00.
        const auto running = StoredEntry::initRunning(QUuid::createUuid(), "2024-03-31", now.addSecs(-90 * 60));
        const auto interval = StoredEntry::init(QUuid::createUuid(), "2024-03-31", at(QDate(2024, 3, 31), QTime(1, 0)),
                                                at(QDate(2024, 3, 31), QTime(4, 0))); // 2 hours: 02:00–03:00 is skipped
        const auto monday = duration("2024-03-25", 3600);
        // One key lacks the zero of its month, the other names a day that February does not have.
        const auto badKey = duration("2024-3-25", 999);
        const auto impossibleDay = duration("2024-02-30", 999);
        const Week week(now);
        const WeekData data = weekData(week, {running, interval, monday, badKey, impossibleDay}, {}, {});

        const DaySeconds tracked = data.trackedSecondsByDay(now);
        const QList<QDateTime> days = week.days();
        // Five entries give two days: Sunday with 5400 + 7200 = 12600 s, and Monday. The bad keys
        // neither open a day of their own nor add to Monday.
        QCOMPARE(tracked.size(), 2);
        QCOMPARE(tracked.value(days[6]), 5400.0 + 7200.0);
        QCOMPARE(tracked.value(days[0]), 3600.0);
        // A day without time is absent from the map, not present with 0.
        QVERIFY(!tracked.contains(days[1]));
    }

    void monthTotalsByDayKey()
    {
        const QDateTime now = at(QDate(2024, 2, 29), QTime(17, 0));
        FixedClock clock(now);
        const auto running = StoredEntry::initRunning(QUuid::createUuid(), "2024-02-29", now.addSecs(-1800));
        const MonthData data =
            monthData(Month(now, LocalCalendar()),
                      {duration("2024-02-01", 3600), duration("2024-02-01", 1800), running,
                       duration("2024-03-01", 3600), duration("2024-01-31", 3600), duration("garbage", 10)},
                      {});
        const QHash<QString, double> tracked = data.trackedSecondsByDayKey(now);
        // 3600 + 1800 s make up 1 February, and the timer running since 16:30 gives 1800 s by
        // 17:00. Comparing whole maps shows that 31 January, 1 March and the garbage key leave
        // nothing behind.
        const QHash<QString, double> expected{{"2024-02-01", 5400.0}, {"2024-02-29", 1800.0}};
        QCOMPARE(tracked, expected);
    }

    void monthTimeOffTakesTheLargest()
    {
        const QDateTime now = at(QDate(2024, 2, 10), QTime(12, 0));
        const MonthData data = monthData(Month(now, LocalCalendar()), {},
                                         {dayOff("2024-02-05", 3600), dayOff("2024-02-05", std::nullopt),
                                          dayOff("2024-02-06", std::nullopt), dayOff("2024-02-07", 1800),
                                          dayOff("2024-02-07", 7200), dayOff("2024-02-08", -60)});
        // 5 February keeps its 3600 s despite a second record without an amount. A missing or
        // negative amount alone still leaves the key in the map with 0.0, so the key itself tells
        // that the day is off.
        const QHash<QString, double> expected{
            {"2024-02-05", 3600.0}, {"2024-02-06", 0.0}, {"2024-02-07", 7200.0}, {"2024-02-08", 0.0}};
        QCOMPARE(data.timeOffSecondsByDayKey(), expected);
    }

private:
    std::optional<TimeZoneGuard> defaultZone;
};

TICKWELL_TEST(WeekDataTest)
#include "WeekDataTest.moc"
