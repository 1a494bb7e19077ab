/*
 * Checks the stress-test seeding against one store that initTestCase fills once, on a fixed
 * Saturday in Berlin. The reading tests compare that store with figures written out by hand and
 * with days and times recomputed from StressTestData::workdays and SampleData::DaySchedule. Tests
 * that need another zone, a bad date or a failing save build a store of their own, so the shared
 * one stays as seeded. The shared data is not rebuilt between tests, so a new test that writes has
 * to do the same.
 */
#include "FixedClock.h"
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "model/StoredClient.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreError.h"
#include "sampledata/SampleDaySchedule.h"
#include "sampledata/StressTestData.h"
#include "text/ColorHelpers.h"
#include "time/DayKey.h"
#include "time/LocalDateTime.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// "HH:mm-HH:mm code task [home]" of each entry of the day, in order.
QStringList describe(const std::vector<std::shared_ptr<StoredEntry>> &entries)
{
    QStringList lines;
    for (const auto &entry : entries) {
        // Both project and task are dereferenced, so an entry must have each of them. A project
        // without a code leaves its field empty, which shows as two spaces in a row.
        QString line = StoreFixture::span(*entry) + QLatin1Char(' ') + entry->project()->code().value_or(QString())
                       + QLatin1Char(' ') + entry->task()->name();
        if (entry->fromHome())
            line += QStringLiteral(" home");
        lines << line;
    }
    return lines;
}

// Goes through the same localized key as the seeded names, so the expected text is not tied to one
// language.
QString task(int number)
{
    return localizedText(QStringLiteral("stress_test.task_name"), {QString::number(number)});
}

} // namespace

// One seeded stress profile, shared by the tests that only read it.
class StressTestDataTest : public QObject
{
    Q_OBJECT

private:
    // Created in the order zone, clock, store: the fixed time is built from local time, so the
    // zone must be in place first.
    std::unique_ptr<TimeZoneGuard> m_zone;
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<StoreFixture> m_store;
    // What seed returned, kept so that seedGivesTheNewestWorkday can check it without seeding
    // again.
    QDateTime m_result;

private slots:
    void initTestCase()
    {
        m_zone = std::make_unique<TimeZoneGuard>("Europe/Berlin");
        m_clock = std::make_unique<FixedClock>(StoreFixture::local(2024, 3, 16, 11, 0)); // a Saturday
        m_store = std::make_unique<StoreFixture>();
        m_result = StressTestData::seed(m_store->context, AppClock::now(), LocalCalendar());
    }
    void cleanupTestCase()
    {
        // Torn down in reverse order of creation, so the store goes while its clock and zone still
        // stand.
        m_store.reset();
        m_clock.reset();
        m_zone.reset();
    }

    void workdays_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("newest");
        QTest::addColumn<QString>("oldest");
        // The figures fit a window of the 1000 calendar days before today. Here that reaches back
        // to Sunday 20 June 2021, so the oldest workday is Monday the 21st: 142 full weeks of five
        // days plus one more working week give 715.
        QTest::newRow("Saturday") << QDate(2024, 3, 16) << 715 << "2024-03-15"
                                  << "2021-06-21";
        // 1000 days before this Monday is Tuesday 22 June 2021, one workday later than in the
        // Saturday row, while the newest day is the same.
        QTest::newRow("Monday starts with Friday") << QDate(2024, 3, 18) << 714 << "2024-03-15"
                                                   << "2021-06-22";
        QTest::newRow("Friday leaves today out") << QDate(2024, 3, 15) << 714 << "2024-03-14"
                                                 << "2021-06-21";
    }
    void workdays()
    {
        QFETCH(QDate, today);
        QFETCH(int, count);
        QFETCH(QString, newest);
        QFETCH(QString, oldest);
        // Half past eleven at night, so a result that carried the time of day along would fail the
        // start-of-day check below.
        const auto days = StressTestData::workdays(QDateTime(today, QTime(23, 30), Qt::LocalTime), LocalCalendar());
        QCOMPARE(int(days.size()), count);
        QCOMPARE(dayKey(days.front()), newest);
        QCOMPARE(dayKey(days.back()), oldest);
        // The list runs from newest to oldest, so it is ascending when read backwards.
        QVERIFY(std::is_sorted(days.rbegin(), days.rend()));
        QCOMPARE(days.front(), startOfLocalDay(days.front()));
    }

    void seedGivesTheNewestWorkday()
    {
        QCOMPARE(m_result, StoreFixture::local(2024, 3, 15, 0, 0));
        // Nothing is left pending, so seed has saved its own work and the caller needs no further
        // save.
        QVERIFY(!m_store->context.hasChanges());
    }

    void counts()
    {
        StoreContext &context = m_store->context;
        QCOMPARE(context.fetchCount<StoredClient>(), qint64(9));
        QCOMPARE(context.fetchCount<StoredProject>(), qint64(45));
        QCOMPARE(context.fetchCount<StoredTask>(), qint64(450));
        QCOMPARE(context.fetchCount<StoredEntry>(), qint64(715 * 5));
        // One entry a day is work from home, which makes as many as there are workdays.
        QCOMPARE(context.fetchCount<StoredEntry>(FetchDescriptor(field("fromHome") == true)), qint64(715));
        int lunches = 0;
        // The number of breaks is not fixed: a day has one only if its schedule logs lunch, so the
        // expected count is taken from the same schedules.
        for (const QDateTime &day : StressTestData::workdays(AppClock::now(), LocalCalendar()))
            lunches += SampleData::DaySchedule(day, LocalCalendar()).logsLunch ? 1 : 0;
        // Keeps the comparison meaningful: a schedule that logged lunch on no day or on all 715
        // would still match the break count.
        QVERIFY(lunches > 200 && lunches < 515);
        QCOMPARE(context.fetchCount<StoredBreak>(), qint64(lunches));
        QCOMPARE(context.fetchCount<StoredBreak>(FetchDescriptor(field("kindRaw") == QStringLiteral("lunch"))),
                 qint64(lunches));
    }

    void catalogue()
    {
        StoreContext &context = m_store->context;
        const auto clients = context.fetch<StoredClient>(FetchDescriptor(field("code") == QStringLiteral("STC-1")));
        QCOMPARE(clients.size(), size_t(1));
        QCOMPARE(clients[0]->name(), localizedText(QStringLiteral("stress_test.client_name"), {QStringLiteral("1")}));
        QStringList codes;
        for (const auto &project : clients[0]->projects())
            codes << *project->code();
        // Sorted because the order of a client's projects is not what is being checked.
        codes.sort();
        // Projects are dealt out to the nine clients in turn, so client 1 gets every ninth one: 1,
        // 10, 19, 28 and 37. By the same count project 45 falls to client 9.
        QCOMPARE(codes, (QStringList{"ST-01", "ST-10", "ST-19", "ST-28", "ST-37"}));

        const auto last = context.fetch<StoredProject>(FetchDescriptor(field("code") == QStringLiteral("ST-45")));
        QCOMPARE(last.size(), size_t(1));
        QCOMPARE(last[0]->name(), localizedText(QStringLiteral("stress_test.project_name"), {QStringLiteral("45")}));
        QCOMPARE(last[0]->client()->code(), std::optional<QString>(QStringLiteral("STC-9")));
        QCOMPARE(last[0]->colorHex(), std::optional<QString>(defaultProjectColorHex(last[0]->name())));
        QStringList tasks;
        for (const auto &record : last[0]->tasks())
            tasks << record->name();
        QCOMPARE(tasks.size(), 10);
        // Not sorted, unlike the codes above: the tasks have to come back in their numbered order.
        QCOMPARE(tasks.front(), task(1));
        QCOMPARE(tasks.back(), task(10));
    }

    void days_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("breaks");
        // Position counts workdays back from the newest. Each day takes the next five projects, so
        // position 0 has ST-01 to ST-05 and position 1 has ST-06 to ST-10. The break fills the gap
        // between the third and fourth entry.
        QTest::newRow("Fri 15 Mar 2024, position 0")
            << "2024-03-15"
            << QStringList{"08:50-09:55 ST-01 " + task(1) + " home", "10:05-11:10 ST-02 " + task(1),
                           "11:25-12:05 ST-03 " + task(1), "13:00-14:30 ST-04 " + task(1),
                           "14:35-17:00 ST-05 " + task(1)}
            << QStringList{"12:05-13:00"};
        QTest::newRow("Thu 14 Mar 2024, position 1")
            << "2024-03-14"
            << QStringList{"08:40-09:40 ST-06 " + task(1) + " home", "10:00-11:05 ST-07 " + task(1),
                           "11:15-12:10 ST-08 " + task(1), "12:40-14:15 ST-09 " + task(1),
                           "14:20-16:20 ST-10 " + task(1)}
            << QStringList{"12:10-12:40"};
    }
    void days()
    {
        QFETCH(QString, day);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, breaks);
        QCOMPARE(describe(m_store->entriesOf(day)), entries);
        QStringList lunches;
        for (const auto &item : m_store->breaksOf(day)) {
            lunches << StoreFixture::span(*item);
            QCOMPARE(item->kind(), BreakKind::lunch);
        }
        QCOMPARE(lunches, breaks);
    }

    void tasksMoveOnAfterNineDays()
    {
        // Position 9 (Mon 4 Mar 2024) is the first day on task 2; position 8 still uses task 1.
        const auto ninth = m_store->entriesOf(QStringLiteral("2024-03-04"));
        // Nine days of five projects use up all 45, so position 9 starts again at ST-01, now with
        // the second task.
        QCOMPARE(ninth.front()->project()->code(), std::optional<QString>(QStringLiteral("ST-01")));
        QCOMPARE(ninth.front()->task()->name(), task(2));
        QCOMPARE(ninth.front()->task()->project(), ninth.front()->project());
        // The last entry of position 8 is the 45th project, the final one of the first round.
        QCOMPARE(m_store->entriesOf(QStringLiteral("2024-03-05")).back()->task()->name(), task(1));
    }

    void everyMorningEndsAtThePlannedLunch()
    {
        // Over the whole range, across every daylight-saving change of about three years.
        for (const QDateTime &start : StressTestData::workdays(AppClock::now(), LocalCalendar())) {
            const SampleData::DaySchedule schedule(start, LocalCalendar());
            const auto entries = m_store->entriesOf(dayKey(start));
            QCOMPARE(entries.size(), size_t(5));
            // Compared as minutes of the local day. Berlin moves between UTC+1 and UTC+2, so times
            // laid out with one fixed offset would be 60 minutes off for part of the range.
            QCOMPARE(StoreFixture::minutesOfDay(*entries[0]->startedAt()), schedule.startMinutes);
            QCOMPARE(StoreFixture::minutesOfDay(*entries[2]->endedAt()), schedule.lunchStartMinutes);
            // On 15 March lunch starts at minute 725 (12:05) and lasts 55, so the afternoon starts
            // at 780, which is 13:00.
            QCOMPARE(StoreFixture::minutesOfDay(*entries[3]->startedAt()),
                     schedule.lunchStartMinutes + schedule.lunchMinutes);
            QVERIFY(entries[0]->fromHome() && !entries[1]->fromHome());
        }
    }

    void wallTimesFollowAnotherZone()
    {
        // The same layout in a zone with other change dates, seeded on a Monday.
        const TimeZoneGuard zone("America/New_York");
        // A separate store, because the shared one was seeded under Berlin time.
        StoreFixture store;
        const QDateTime now = StoreFixture::local(2025, 3, 10, 9, 0);
        QCOMPARE(StressTestData::seed(store.context, now, LocalCalendar()), StoreFixture::local(2025, 3, 7, 0, 0));
        // The Friday before the clocks went forward in 2025, the Monday after they went back in
        // 2024, and the Monday after they went forward in 2024.
        for (const QDate day : {QDate(2025, 3, 7), QDate(2024, 11, 4), QDate(2024, 3, 11)}) {
            const SampleData::DaySchedule schedule(day);
            const auto entries = store.entriesOf(dayKey(day));
            QCOMPARE(entries.size(), size_t(5));
            QCOMPARE(StoreFixture::minutesOfDay(*entries[0]->startedAt()), schedule.startMinutes);
            QCOMPARE(StoreFixture::minutesOfDay(*entries[2]->endedAt()), schedule.lunchStartMinutes);
        }
    }

    void aDayOutsideTheCalendarFails()
    {
        StoreFixture store;
        try {
            // A default QDateTime is invalid, so no workdays can be counted back from it.
            StressTestData::seed(store.context, QDateTime(), LocalCalendar());
            QFAIL("no error");
        } catch (const StressTestData::SeedError &error) {
            QCOMPARE(error.kind(), StressTestData::SeedError::Kind::dateCalculationFailed);
            QVERIFY(!error.localizedDescription().isEmpty());
        }
        // The error must come without leaving half a run pending in the context.
        QVERIFY(!store.context.hasChanges());
    }

    void aFailingSaveIsThrown()
    {
        StoreFixture store;
        // Makes the database itself refuse the first break. In SQLite, ABORT undoes just the
        // failing statement, so the trigger alone does not remove rows written earlier in the same
        // transaction.
        QSqlQuery(store.container->database())
            .exec(QStringLiteral(
                "CREATE TRIGGER refuse BEFORE INSERT ON \"StoredBreak\" BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        QVERIFY_THROWS_EXCEPTION(StoreError, StressTestData::seed(store.context, AppClock::now(), LocalCalendar()));
        // The caller rolls back: nothing of the run stays.
        store.context.rollback();
        QCOMPARE(store.context.fetchCount<StoredEntry>(), qint64(0));
        QCOMPARE(store.context.fetchCount<StoredProject>(), qint64(0));
    }
};

TICKWELL_TEST(StressTestDataTest)
#include "StressTestDataTest.moc"
