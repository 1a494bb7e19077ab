/*
 * Tests the generator of demo data from its smallest part up to the filled store. A date gives a
 * schedule with start, lunch and pseudo-random state; the schedule and a day plan give time spans
 * cut off at the current time; and seeding writes the spans of about a month of workdays as
 * entries and breaks, along with clients, projects and tasks. Fixed clocks and time zones make the
 * results repeatable. The expected names go through the same text lookup as the seeded ones, so
 * the tests don't depend on the language in use.
 */
#include "FixedClock.h"
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "model/StoredClient.h"
#include "model/StoredDayOff.h"
#include "model/StoredFavorite.h"
#include "platform/LocalizedText.h"
#include "sampledata/SampleData.h"
#include "text/ColorHelpers.h"
#include "time/DayKey.h"
#include "time/LocalDateTime.h"

#include <QSqlQuery>
#include <QTest>

using namespace SampleData;

namespace {

// Looks up the expected text by its key instead of spelling it out, so a reworded translation
// doesn't break the tests.
QString text(const char *key)
{
    return localizedText(QString::fromLatin1(key));
}

// "note HH:mm-HH:mm" for entries, "lunch HH:mm-HH:mm" for the break.
QStringList describe(const std::vector<DaySpan> &spans, const DayPlan &plan)
{
    QStringList lines;
    for (const DaySpan &span : spans) {
        // The item is used as an index into the plan only for work spans. Two spans can carry the
        // same index when lunch splits an item.
        const QString what = span.kind == DaySpan::Kind::lunch ? QStringLiteral("lunch") : plan[span.item].note;
        lines << what + QLatin1Char(' ') + StoreFixture::clock(span.start) + QLatin1Char('-')
                     + StoreFixture::clock(span.end);
    }
    return lines;
}

// What a seeded entry says, without its id and timestamps.
QString contentOf(const StoredEntry &entry)
{
    // Start and duration are dereferenced without a check, so this is only for entries that have
    // both, as the finished ones written by seeding do.
    return QStringList{entry.spentDate(),
                       entry.startedAt()->toString(Qt::ISODate),
                       QString::number(*entry.durationSeconds()),
                       entry.notes().value_or(QString()),
                       entry.project() ? entry.project()->name() : QString(),
                       entry.task() ? entry.task()->name() : QString(),
                       entry.fromHome() ? QStringLiteral("home") : QStringLiteral("office")}
        .join(QLatin1Char('|'));
}

// Day keys are written as yyyy-MM-dd with leading zeros, so comparing them as text gives the order
// of the dates. The limit itself is excluded, and the default one lets every seeded day through.
QStringList contentsOf(StoreContext &context, const QString &beforeDay = QStringLiteral("9999-12-31"))
{
    QStringList lines;
    for (const auto &entry : context.fetch<StoredEntry>(FetchDescriptor(field("spentDate") < beforeDay)))
        lines << contentOf(*entry);
    for (const auto &item : context.fetch<StoredBreak>(FetchDescriptor(field("spentDate") < beforeDay)))
        lines << item->spentDate() + QLatin1Char('|') + item->startedAt().toString(Qt::ISODate) + QLatin1Char('|')
                     + item->endedAt().toString(Qt::ISODate) + QLatin1Char('|') + item->kindRaw();
    // The fetches ask for no order. Sorting makes the lists of two stores comparable whatever
    // order their rows come back in.
    lines.sort();
    return lines;
}

} // namespace

class SampleDataTest : public QObject
{
    Q_OBJECT

private slots:
    // Times are minutes since midnight: 8 * 60 + 50 = 530 stands for 08:50.
    void daySchedule_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("lunchStart");
        QTest::addColumn<int>("lunchMinutes");
        QTest::addColumn<bool>("logsLunch");
        QTest::newRow("Fri 15 Mar 2024") << QDate(2024, 3, 15) << 8 * 60 + 50 << 12 * 60 + 5 << 55 << true;
        QTest::newRow("Mon 18 Mar 2024") << QDate(2024, 3, 18) << 8 * 60 + 45 << 12 * 60 + 15 << 60 << false;
        QTest::newRow("Mon 6 Jan 2025") << QDate(2025, 1, 6) << 8 * 60 + 10 << 12 * 60 + 15 << 30 << true;
    }
    void daySchedule()
    {
        QFETCH(QDate, day);
        QFETCH(int, start);
        QFETCH(int, lunchStart);
        QFETCH(int, lunchMinutes);
        QFETCH(bool, logsLunch);
        const DaySchedule schedule(day);
        QCOMPARE(schedule.startMinutes, start);
        QCOMPARE(schedule.lunchStartMinutes, lunchStart);
        QCOMPARE(schedule.lunchMinutes, lunchMinutes);
        QCOMPARE(schedule.logsLunch, logsLunch);
        // The state after four MMIX steps from the seed 20240315 (worked out independently).
        if (day == QDate(2024, 3, 15)) {
            // The seed is the date written as one number, year, month and day. The unsigned
            // product wraps modulo 2^64, which the language defines and the generator relies on.
            quint64 state = 20240315;
            for (int i = 0; i < 4; ++i)
                state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            QCOMPARE(schedule.randomState, state);
        }
        // Any instant of the local day gives the same schedule.
        const TimeZoneGuard zone("America/New_York");
        // At 23:59 in New York it is already the next day in UTC. A schedule taken from the UTC
        // date would have a different seed and fail here.
        const DaySchedule late(StoreFixture::local(day.year(), day.month(), day.day(), 23, 59), LocalCalendar());
        QCOMPARE(late.startMinutes, start);
        QCOMPARE(late.randomState, schedule.randomState);
    }

    // The jitter moves a length by at most 10 minutes in steps of 5. A whole year of dates is
    // tried, so that every possible result turns up.
    void jitterStaysInItsRange()
    {
        DaySchedule zero(QDate(2024, 3, 15));
        // A length of 0 still comes out as 5 minutes on this date, not as zero or less.
        QCOMPARE(zero.jitteredMinutes(0), 5);
        QSet<int> seen;
        for (QDate day(2024, 1, 1); day < QDate(2025, 1, 1); day = day.addDays(1)) {
            DaySchedule schedule(day);
            const quint64 before = schedule.randomState;
            seen.insert(schedule.jitteredMinutes(60));
            // Each call has to advance the state, or all lengths drawn within one day would shift
            // by the same amount.
            QVERIFY(schedule.randomState != before);
        }
        // Comparing whole sets checks both directions: no other value occurs, and none of the five
        // is missing.
        QCOMPARE(seen, (QSet<int>{50, 55, 60, 65, 70}));
    }

    void recentWorkdays_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // The rows hold local times, so the zone must already be set while they are built. This
        // guard ends with the function, and the test therefore sets its own.
        const TimeZoneGuard zone("Europe/Berlin");
        // The range runs from the same day of the previous month up to today, both included. From
        // Thursday 15 February to Friday 15 March there are 22 weekdays.
        QTest::newRow("Friday morning") << StoreFixture::local(2024, 3, 15, 10, 0) << 22 << "2024-02-15"
                                        << "2024-03-15";
        QTest::newRow("Saturday leaves today out") << StoreFixture::local(2024, 3, 16, 10, 0) << 21 << "2024-02-16"
                                                   << "2024-03-15";
        // 31 February doesn't exist, so the range starts on the 29th. 31 March is a Sunday, which
        // makes Friday the 29th the last workday.
        QTest::newRow("month end clamps to leap day") << StoreFixture::local(2024, 3, 31, 10, 0) << 22 << "2024-02-29"
                                                      << "2024-03-29";
    }
    void recentWorkdays()
    {
        const TimeZoneGuard zone("Europe/Berlin");
        QFETCH(QDateTime, now);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const auto days = SampleData::recentWorkdays(now, LocalCalendar());
        // This has to come before front() and back(), which are undefined on an empty list; a
        // wrong count ends the test here.
        QCOMPARE(int(days.size()), count);
        QCOMPARE(dayKey(days.front()), first);
        QCOMPARE(dayKey(days.back()), last);
        for (const QDateTime &day : days) {
            // Each element is the first instant of its local day, not the time of now moved back
            // by some days.
            QCOMPARE(day, startOfLocalDay(day));
            // Qt numbers the days of the week from Monday as 1, so 5 is Friday.
            QVERIFY(day.toLocalTime().date().dayOfWeek() <= 5);
        }
    }

    void daySpans_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("plan");
        QTest::addColumn<QTime>("now"); // on the day
        QTest::addColumn<QStringList>("expected");
        const QDate friday(2024, 3, 15);
        // Lunch is planned for 12:05 but follows the first item at 11:45, and keeps its full 55
        // minutes. Work goes on 15 minutes after it ends, at 12:55.
        QTest::newRow("plan 0, evening") << friday << 0 << QTime(20, 0)
                                         << QStringList{text("sample.note.hero") + " 08:50-11:45", "lunch 11:45-12:40",
                                                        text("sample.note.sprint_planning") + " 12:55-13:20",
                                                        text("sample.note.nav_rebuild") + " 13:25-15:55"};
        // The first item runs across 12:05, so it is split there: 195 minutes before lunch and 140
        // after, with no further pause when it resumes.
        QTest::newRow("plan 1, evening: split at the planned lunch")
            << friday << 1 << QTime(20, 0)
            << QStringList{text("sample.note.api_integration") + " 08:50-12:05", "lunch 12:05-13:00",
                           text("sample.note.api_integration") + " 13:00-15:20",
                           text("sample.note.design_qa") + " 15:35-16:45"};
        QTest::newRow("plan 1, cut at 10:00")
            << friday << 1 << QTime(10, 0) << QStringList{text("sample.note.api_integration") + " 08:50-10:00"};
        // The cut falls on the exact minute; 11:07 is not rounded to a multiple of five like the
        // planned times.
        QTest::newRow("plan 0, cut at 11:07")
            << friday << 0 << QTime(11, 7) << QStringList{text("sample.note.hero") + " 08:50-11:07"};
        // Lunch is cut off at the current time in the same way as work, and everything that would
        // start later is left out.
        QTest::newRow("plan 0, lunch cut at 12:00")
            << friday << 0 << QTime(12, 0)
            << QStringList{text("sample.note.hero") + " 08:50-11:45", "lunch 11:45-12:00"};
        QTest::newRow("plan 1, lunch over at 13:10")
            << friday << 1 << QTime(13, 10)
            << QStringList{text("sample.note.api_integration") + " 08:50-12:05", "lunch 12:05-13:00",
                           text("sample.note.api_integration") + " 13:00-13:10"};
        // An unrecorded lunch still takes its time. Work stops at 12:05, the 60 minutes end at
        // 13:05, and after a pause of 15 minutes the next item starts at 13:20.
        QTest::newRow("plan 8, lunch not recorded")
            << QDate(2024, 3, 18) << 8 << QTime(20, 0)
            << QStringList{text("sample.note.planning") + " 08:45-09:55",
                           text("sample.note.pr_backlog") + " 10:10-12:05",
                           text("sample.note.form_validation") + " 13:20-16:55"};
        // The day starts at 08:50. One minute earlier there is nothing to show, not even a span of
        // zero length.
        QTest::newRow("now before the start") << friday << 0 << QTime(8, 49) << QStringList{};
    }
    void daySpans()
    {
        const TimeZoneGuard zone("Europe/Berlin");
        QFETCH(QDate, day);
        QFETCH(int, plan);
        QFETCH(QTime, now);
        QFETCH(QStringList, expected);
        const DayPlan &items = dayPlans()[size_t(plan)];
        // The table gives a wall-clock time, which is read in the zone set above and then passed
        // on as UTC. The spans must come out in local time again whatever form the instant has.
        const QDateTime instant = QDateTime(day, now, Qt::LocalTime).toUTC();
        QCOMPARE(describe(SampleData::daySpans(day, items, instant, LocalCalendar()), items), expected);
    }

    // By 20:00 every planned span of the day is over, so today is complete and nothing is cut.
    void seedWritesTheCatalogueAndTheDays()
    {
        const TimeZoneGuard zone("Europe/Berlin");
        // AppClock::now() returns this instant for the whole test, which lets the creation time be
        // compared exactly further down.
        const FixedClock clock(StoreFixture::local(2024, 3, 15, 20, 0));
        StoreFixture store;
        SampleData::seed(store.context, AppClock::now());
        // Seeding has to save by itself; the caller does not do it.
        QVERIFY(!store.context.hasChanges());

        QCOMPARE(store.context.fetchCount<StoredClient>(), qint64(3));
        QCOMPARE(store.context.fetchCount<StoredProject>(), qint64(3));
        // Task numbers are unique within a project only: 3 + 2 + 3 tasks.
        QCOMPARE(store.context.fetchCount<StoredTask>(), qint64(8));
        QCOMPARE(store.context.fetchCount<StoredFavorite>(), qint64(0));
        QCOMPARE(store.context.fetchCount<StoredDayOff>(), qint64(0));
        // The project is looked up by its code, because its name depends on the language.
        auto website = store.context.fetch<StoredProject>(FetchDescriptor(field("code") == QStringLiteral("ACME-WEB")));
        QCOMPARE(website.size(), size_t(1));
        QCOMPARE(website[0]->name(), text("sample.project.website"));
        QCOMPARE(website[0]->client()->name(), text("sample.client.acme"));
        QCOMPARE(website[0]->colorHex(), std::optional<QString>(defaultProjectColorHex(website[0]->name())));
        QVERIFY(website[0]->isActive());
        QStringList taskNames;
        for (const auto &task : website[0]->tasks())
            taskNames << task->name();
        QCOMPARE(taskNames, (QStringList{text("sample.task.design"), text("sample.task.development"),
                                         text("sample.task.project_management")}));

        // 15 February is the first day (plan 0), 15 March the 22nd (plan 1).
        QCOMPARE(
            store.context.fetchCount<StoredEntry>(FetchDescriptor(field("spentDate") < QStringLiteral("2024-02-15"))),
            qint64(0));
        // The first day uses plan 0 and the 22nd uses plan 1, so by then the plans have been used
        // up and started again.
        const auto first = store.entriesOf(QStringLiteral("2024-02-15"));
        QVERIFY(!first.empty());
        QCOMPARE(first.front()->notes(), std::optional<QString>(text("sample.note.hero")));

        const auto today = store.entriesOf(QStringLiteral("2024-03-15"));
        QStringList lines;
        for (const auto &entry : today)
            lines << StoreFixture::span(*entry) + QLatin1Char(' ') + entry->project()->name() + QLatin1Char('/')
                         + entry->task()->name();
        const QString website_development = text("sample.project.website") + "/" + text("sample.task.development");
        // The first two entries come from one plan item split by lunch. The gap between them is
        // stored as a break, not as an entry.
        QCOMPARE(lines, (QStringList{"08:50-12:05 " + website_development, "13:00-15:20 " + website_development,
                                     "15:35-16:45 " + text("sample.project.internal") + "/" + text("sample.task.qa")}));
        QVERIFY(!today.front()->fromHome());
        // 08:50 to 12:05 is 195 minutes, and the store keeps durations in seconds.
        QCOMPARE(today.front()->durationSeconds(), std::optional<qint64>(195 * 60));
        const auto lunch = store.breaksOf(QStringLiteral("2024-03-15"));
        QCOMPARE(lunch.size(), size_t(1));
        QCOMPARE(StoreFixture::span(*lunch[0]), QStringLiteral("12:05-13:00"));
        QCOMPARE(lunch[0]->kind(), BreakKind::lunch);
        QCOMPARE(lunch[0]->notes(), std::nullopt);
        // The record is dated to the moment of seeding and not to the time of the lunch it
        // describes.
        QCOMPARE(lunch[0]->createdAt(), AppClock::now());
        // 18 March has no such day in this run; weekends have nothing.
        QCOMPARE(store.entriesOf(QStringLiteral("2024-03-16")).size(), size_t(0));
    }

    // With the same plan and date but a clock at 10:00, only the first item has begun. It ends at
    // 10:00, and as lunch would start at 12:05, no break is written.
    void seedCutsTodayAtNow()
    {
        const TimeZoneGuard zone("Europe/Berlin");
        const FixedClock clock(StoreFixture::local(2024, 3, 15, 10, 0));
        StoreFixture store;
        SampleData::seed(store.context, AppClock::now());
        const auto today = store.entriesOf(QStringLiteral("2024-03-15"));
        QCOMPARE(today.size(), size_t(1));
        QCOMPARE(StoreFixture::span(*today[0]), QStringLiteral("08:50-10:00"));
        QVERIFY(store.breaksOf(QStringLiteral("2024-03-15")).empty());
    }

    // Two separate stores seeded at the same instant must match in content, since the variation
    // comes from the date and not from a random source that differs between runs.
    void runsDifferOnlyInIdsAndTimestamps()
    {
        const TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(StoreFixture::local(2024, 3, 15, 20, 0));
        StoreFixture a;
        SampleData::seed(a.context, AppClock::now());
        StoreFixture b;
        SampleData::seed(b.context, AppClock::now());
        QCOMPARE(contentsOf(b.context), contentsOf(a.context));
        // Two empty lists would be equal as well, so this makes sure that there was something to
        // compare.
        QVERIFY(contentsOf(a.context).size() > 40);
        const auto idsA = a.context.fetch<StoredEntry>();
        const auto idsB = b.context.fetch<StoredEntry>();
        // Ids are the exception: they are made anew in every run, so two demo stores never share
        // records.
        QVERIFY(idsA.front()->id() != idsB.front()->id());

        // A demo profile made later the same day has the same earlier days.
        clock.set(StoreFixture::local(2024, 3, 15, 9, 30));
        StoreFixture morning;
        SampleData::seed(morning.context, AppClock::now());
        // The limit leaves out 15 March itself, the only day that depends on the time of seeding.
        QCOMPARE(contentsOf(morning.context, QStringLiteral("2024-03-15")),
                 contentsOf(a.context, QStringLiteral("2024-03-15")));
        // At 09:30 today's first entry ends at 09:30 instead of 12:05 and the later ones are
        // absent, so the full contents have to differ.
        QVERIFY(contentsOf(morning.context) != contentsOf(a.context));
    }

    void wallTimesHoldAcrossDaylightSaving_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("Berlin") << QByteArray("Europe/Berlin");
        QTest::newRow("New York") << QByteArray("America/New_York");
    }
    // New York changed its clocks on 9 March 2025 and Berlin on 30 March, so seeded workdays lie
    // on both sides of the change in either zone.
    void wallTimesHoldAcrossDaylightSaving()
    {
        QFETCH(QByteArray, zone);
        const TimeZoneGuard guard(zone);
        // 2 March to 2 April 2025 spans both zones' spring change.
        const FixedClock clock(StoreFixture::local(2025, 4, 2, 20, 0));
        StoreFixture store;
        SampleData::seed(store.context, AppClock::now());
        int days = 0;
        // 2 March is a Sunday, so the first possible workday is Monday the 3rd.
        for (QDate day(2025, 3, 3); day <= QDate(2025, 4, 2); day = day.addDays(1)) {
            const auto entries = store.entriesOf(dayKey(day));
            if (day.dayOfWeek() > 5) {
                QVERIFY(entries.empty());
                continue;
            }
            ++days;
            QVERIFY(!entries.empty());
            // The start is compared as a local wall-clock time. Applying one fixed UTC offset to
            // the whole month would put the days on one side of the change an hour off.
            QCOMPARE(StoreFixture::minutesOfDay(*entries.front()->startedAt()), DaySchedule(day).startMinutes);
        }
        // Four full weeks give 20 workdays, and 31 March to 2 April add 3. The count also shows
        // that the loop did not pass by skipping days.
        QCOMPARE(days, 23);
    }

    void seedsOnlyAStoreWithoutProjects()
    {
        // No time zone is set here, as only the numbers of records are checked and none of the
        // times.
        const FixedClock clock(QDateTime(QDate(2024, 3, 15), QTime(18, 0), Qt::UTC));
        StoreFixture empty;
        QVERIFY(SampleData::seedIfNoProjects(empty.context, AppClock::now()));
        QCOMPARE(empty.context.fetchCount<StoredProject>(), qint64(3));
        QCOMPARE(empty.context.fetchCount<StoredTask>(), qint64(8));
        // Seeded once; a second start-up leaves it alone.
        const qint64 entries = empty.context.fetchCount<StoredEntry>();
        // The projects from the first call are what stops the second. The return value tells
        // whether anything was seeded, and an unchanged number of entries confirms it.
        QVERIFY(!SampleData::seedIfNoProjects(empty.context, AppClock::now()));
        QCOMPARE(empty.context.fetchCount<StoredEntry>(), qint64(entries));
        QCOMPARE(empty.context.fetchCount<StoredClient>(), qint64(3));

        StoreFixture used;
        // A single project is enough to block seeding, even one without a client, a code or any
        // entries.
        used.context.insert(StoredProject::init(QUuid::createUuid(), QStringLiteral("Mine"), std::nullopt, nullptr,
                                                true, std::nullopt));
        used.context.save();
        QVERIFY(!SampleData::seedIfNoProjects(used.context, AppClock::now()));
        QCOMPARE(used.context.fetchCount<StoredProject>(), qint64(1));
        QCOMPARE(used.context.fetchCount<StoredEntry>(), qint64(0));
        // Clients and entries are counted too, so a partial seed that left the projects alone
        // would be noticed.
        QCOMPARE(used.context.fetchCount<StoredClient>(), qint64(0));
    }

    void seedKeepsRecordsWhenTheSaveFails()
    {
        const FixedClock clock(QDateTime(QDate(2024, 3, 15), QTime(18, 0), Qt::UTC));
        StoreFixture store;
        // The trigger makes the database refuse every new entry, which is an easy way to cause a
        // failed save. It has to be in place before seeding starts, and it needs the table that
        // the fixture has already created.
        QSqlQuery(store.container->database())
            .exec(QStringLiteral(
                "CREATE TRIGGER refuse BEFORE INSERT ON \"StoredEntry\" BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        SampleData::seed(store.context, AppClock::now()); // does not throw
        // The failure is not passed on to the caller, and the new records are not rolled back.
        // They stay in the context as unsaved changes, so they can still be used in this session.
        QVERIFY(store.context.hasChanges());
        QCOMPARE(store.context.fetchCount<StoredProject>(), qint64(3)); // still pending in the context
    }
};

TICKWELL_TEST(SampleDataTest)
#include "SampleDataTest.moc"
