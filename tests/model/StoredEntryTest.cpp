/*
 * Checks how a time entry derives its state from an optional start and an optional duration. A
 * start without a duration means running, both make a finished interval, and a duration alone is
 * an entry without clock times; the end equals start plus duration. The states table puts entries
 * built or changed in different ways through the same checks. Further tests cover the clock, the
 * title, the sort order and the predicate that finds the running entry in a store.
 */
#include "FixedClock.h"
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"

#include <QTest>
#include <algorithm>
#include <functional>

namespace {

const QDateTime start = QDateTime::fromString(QStringLiteral("2024-03-04T09:00:00Z"), Qt::ISODate);

using Make = std::function<std::shared_ptr<StoredEntry>()>;

std::shared_ptr<StoredEntry> interval(qint64 milliseconds)
{
    return StoredEntry::init(QUuid::createUuid(), QStringLiteral("2024-03-04"), start, start.addMSecs(milliseconds));
}

} // namespace

// Needed to use Make as a test data column. It specialises a Qt template and so has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Make)

class StoredEntryTest : public QObject
{
    Q_OBJECT

private slots:
    void states_data()
    {
        // Rows hold a function instead of an entry, so the entry is built when its row runs. The
        // values are wrapped in Make and qint64 because a cell's type must match its column
        // exactly.
        QTest::addColumn<Make>("make");
        QTest::addColumn<bool>("hasStart");
        QTest::addColumn<qint64>("duration"); // -1: absent
        QTest::addColumn<bool>("running");
        QTest::addColumn<double>("elapsed"); // at start + 1 h
        QTest::addColumn<bool>("hasEnd");

        // 59900 ms become 59 whole seconds, and the end follows the duration: states() expects
        // start + 59 s, not the 59.9 s given.
        QTest::newRow("59.9 s truncates to 59")
            << Make([] { return interval(59900); }) << true << qint64(59) << false << 59.0 << true;
        // The length of -1 s is raised to 0, so the end falls on the start.
        QTest::newRow("end before start gives 0")
            << Make([] { return interval(-1000); }) << true << qint64(0) << false << 0.0 << true;
        QTest::newRow("no end runs") << Make(
            [] { return StoredEntry::init(QUuid::createUuid(), QStringLiteral("2024-03-04"), start, std::nullopt); })
                                     << true << qint64(-1) << true << 3600.0 << false;
        QTest::newRow("running form") << Make(
            [] { return StoredEntry::initRunning(QUuid::createUuid(), QStringLiteral("2024-03-04"), start); })
                                      << true << qint64(-1) << true << 3600.0 << false;
        QTest::newRow("duration form") << Make(
            [] { return StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2024-03-04"), 3600); })
                                       << false << qint64(3600) << false << 3600.0 << false;
        // setDurationOnly turns an interval into a duration entry: the start goes, the end with
        // it, and -5 is raised to 0.
        QTest::newRow("duration-only -5 clears the start") << Make([] {
            auto entry = interval(60000);
            entry->setDurationOnly(-5);
            return entry;
        }) << false << qint64(0) << false << 0.0 << false;
        QTest::newRow("stop leaves duration-only alone") << Make([] {
            auto entry = StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2024-03-04"), 3600);
            entry->stop(start.addSecs(10));
            return entry;
        }) << false << qint64(3600) << false << 3600.0 << false;
        // stop measures from the start again, so the 60 s are replaced by 120 s and not added to.
        QTest::newRow("stop re-ends an interval") << Make([] {
            auto entry = interval(60000);
            entry->stop(start.addSecs(120));
            return entry;
        }) << true << qint64(120) << false << 120.0
                                                  << true;
        QTest::newRow("stop ends a running entry") << Make([] {
            auto entry = StoredEntry::initRunning(QUuid::createUuid(), QStringLiteral("2024-03-04"), start);
            entry->stop(start.addMSecs(90500));
            return entry;
        }) << true << qint64(90) << false << 90.0 << true;
        // Running needs a start; a missing duration alone is not enough, and the elapsed time is
        // then 0.
        QTest::newRow("neither start nor duration") << Make([] {
            auto entry = interval(60000);
            entry->setStartedAt(std::nullopt);
            entry->setDurationSeconds(std::nullopt);
            return entry;
        }) << false << qint64(-1) << false << 0.0 << false;
    }
    void states()
    {
        QFETCH(Make, make);
        QFETCH(bool, hasStart);
        QFETCH(qint64, duration);
        QFETCH(bool, running);
        QFETCH(double, elapsed);
        QFETCH(bool, hasEnd);

        const auto entry = make();
        QCOMPARE(entry->startedAt().has_value(), hasStart);
        QCOMPARE(entry->durationSeconds(), duration < 0 ? std::nullopt : std::optional<qint64>(duration));
        QCOMPARE(entry->isRunning(), running);
        // Asked an hour after the start, a running entry gives 3600, while a finished one keeps
        // its own duration.
        QCOMPARE(entry->elapsedSeconds(start.addSecs(3600)), elapsed);
        QCOMPARE(entry->endedAt().has_value(), hasEnd);
        if (hasEnd)
            QCOMPARE(*entry->endedAt(), start.addSecs(duration));
        QCOMPARE(entry->timeRangeText().has_value(), hasStart);
    }

    void elapsedOfARunningEntryKeepsFractions()
    {
        auto entry = StoredEntry::initRunning(QUuid::createUuid(), QStringLiteral("2024-03-04"), start);
        QCOMPARE(entry->elapsedSeconds(start.addMSecs(1500)), 1.5);
        // A time before the start must not give a negative result.
        QCOMPARE(entry->elapsedSeconds(start.addSecs(-10)), 0.0);
    }

    void constructorReadsTheClockOnce()
    {
        // The clock has to be fixed before init, which takes createdAt and updatedAt from it. The
        // spent date comes from the argument and not from this date in May.
        FixedClock clock(QDateTime::fromString(QStringLiteral("2024-05-01T12:00:00.250Z"), Qt::ISODate));
        auto entry = StoredEntry::init(QUuid::createUuid(), QStringLiteral("2024-03-04"), start, start.addSecs(60),
                                       QStringLiteral("  notes  "), true);
        QCOMPARE(entry->createdAt(), AppClock::now());
        QCOMPARE(entry->updatedAt(), entry->createdAt());
        QCOMPARE(entry->notes(), std::optional<QString>(QStringLiteral("  notes  ")));
        QVERIFY(entry->fromHome());
        QCOMPARE(entry->spentDate(), QStringLiteral("2024-03-04"));
        QVERIFY(!entry->project() && !entry->task());
    }

    void displayTitle()
    {
        StoreFixture f;
        auto project = f.project(QStringLiteral("Site"));
        auto task = f.task(QStringLiteral("Build"), project);
        auto entry = interval(60000);
        QCOMPARE(entry->displayTitle(), localizedText(QStringLiteral("entry.generic_name")));
        // Rules out a missing translation, where the lookup could hand back the key on both sides
        // of the comparison above.
        QVERIFY(entry->displayTitle() != QStringLiteral("entry.generic_name"));
        entry->setTask(task);
        QCOMPARE(entry->displayTitle(), localizedText(QStringLiteral("entry.generic_name")));
        entry->setProject(project);
        QCOMPARE(entry->displayTitle(), localizedText(QStringLiteral("entry.project_and_task"),
                                                      {QStringLiteral("Site"), QStringLiteral("Build")}));
        QVERIFY(entry->displayTitle().contains(QStringLiteral("Site"))
                && entry->displayTitle().contains(QStringLiteral("Build")));
        entry->setTask(nullptr);
        QCOMPARE(entry->displayTitle(), QStringLiteral("Site"));
    }

    void startsBeforePutsEntriesWithoutAStartLast()
    {
        auto late = interval(1000);
        // Starts at 09:10, ten minutes after early, and is listed before it so that the sort has
        // to swap them.
        late->setInterval(start.addSecs(600), std::nullopt);
        auto early = interval(1000);
        auto none = StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2024-03-04"), 60);
        std::vector<std::shared_ptr<StoredEntry>> list{none, late, early};
        std::stable_sort(list.begin(), list.end(),
                         [](const auto &a, const auto &b) { return StoredEntry::startsBefore(a, b); });
        QCOMPARE(list[0].get(), early.get());
        QCOMPARE(list[1].get(), late.get());
        QCOMPARE(list[2].get(), none.get());
        // std::stable_sort needs a strict order, in which nothing comes before itself, and that
        // includes entries without a start.
        QVERIFY(!StoredEntry::startsBefore(none, none));
        QVERIFY(!StoredEntry::startsBefore(early, early));
    }

    void runningPredicateFindsOnlyTheRunningEntry()
    {
        StoreFixture f;
        auto running = StoredEntry::initRunning(QUuid::createUuid(), QStringLiteral("2024-03-04"), start);
        f.context.insert(running);
        f.context.insert(interval(60000));
        f.context.insert(StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2024-03-04"), 60));
        // The same descriptor is used on unsaved inserts, after the save and after the unsaved
        // stop, so the predicate must give the same answer for pending changes as for stored rows.
        const FetchDescriptor descriptor(StoredEntry::runningPredicate(), {descending("startedAt")}, 1);
        QCOMPARE(f.context.fetch<StoredEntry>(descriptor).front().get(), running.get());
        f.context.save();
        QCOMPARE(f.context.fetch<StoredEntry>(descriptor).front().get(), running.get());
        auto readOnly = f.container->makeReadOnlyContext();
        // Counted without the limit of 1, which would hide a second match.
        QCOMPARE(readOnly->fetchCount<StoredEntry>(FetchDescriptor(StoredEntry::runningPredicate())), qint64(1));
        running->stop(start.addSecs(5));
        QVERIFY(f.context.fetch<StoredEntry>(descriptor).empty());
    }
};

TICKWELL_TEST(StoredEntryTest)
#include "StoredEntryTest.moc"
