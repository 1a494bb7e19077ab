/*
 * Checks both directions of the exchange with Harvest for a single time entry. Going out, a local
 * entry becomes a write with a day, clock texts, remote ids and an optional reference, or is
 * refused with a specific case. Coming in, the day, update time and clock texts of a remote entry
 * are validated, and decimal hours become whole seconds. Each test builds a scene, gets a provider
 * from it and compares the result or the error case with its data row. When several things are
 * wrong at once, the rows also fix which error is reported.
 */
#include "HarvestProviderScene.h"
#include "TestRegistry.h"
#include "sync/harvest/HarvestSyncError.h"

#include <QTest>
#include <cmath>
#include <limits>

using Case = HarvestSyncError::Case;
Q_DECLARE_METATYPE(HarvestSyncError::Case)

namespace {

// Everything but the id can be set from a row, including malformed texts. An empty start or end
// means that Harvest sent no such value, which differs from a text that cannot be read.
HarvestTimeEntry remoteEntry(const QString &day, const QString &updatedAt, const std::optional<QString> &start,
                             const std::optional<QString> &end, const std::optional<QString> &timer = std::nullopt)
{
    HarvestTimeEntry entry;
    entry.id = 900;
    entry.spentDate = day;
    entry.updatedAt = updatedAt;
    entry.startedTime = start;
    entry.endedTime = end;
    entry.timerStartedAt = timer;
    return entry;
}

// Turns the outcome into a value that a data row can hold: a case, or nothing on success. Only
// HarvestSyncError is caught, so another exception still reaches the test and fails it.
std::optional<Case> failureOf(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const HarvestSyncError &error) {
        return error.errorCase();
    }
    return std::nullopt;
}

} // namespace

// Local entries as Harvest writes, and the checks of remote entries' times.
class HarvestEntryWriteTest : public QObject
{
    Q_OBJECT

private slots:
    // The rows follow the order of the checks: a project and task must be set, then linked with a
    // remote id, then active on Harvest, and only then is the start looked at. An entry with
    // neither task nor start is therefore reported for its task.
    void refusesEntriesHarvestCannotTake_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<std::optional<Case>>("expected");
        QTest::newRow("no task") << "no task" << std::optional(Case::missingProjectOrTask);
        QTest::newRow("no task beats no start") << "no task, no start" << std::optional(Case::missingProjectOrTask);
        QTest::newRow("task not linked") << "task not linked" << std::optional(Case::unmappedProjectOrTask);
        QTest::newRow("project without remote id")
            << "project without remote id" << std::optional(Case::unmappedProjectOrTask);
        QTest::newRow("project inactive") << "project inactive" << std::optional(Case::unavailableProjectOrTask);
        QTest::newRow("no start") << "no start" << std::optional(Case::timestampEntryNeedsStart);
        QTest::newRow("writable") << "" << std::optional<Case>();
    }
    void refusesEntriesHarvestCannotTake()
    {
        QFETCH(QString, condition);
        QFETCH(std::optional<Case>, expected);
        HarvestProviderScene s;
        s.linkedCatalogue(condition == "project without remote id" ? std::nullopt : std::optional<qint64>(10));
        HarvestSyncProvider &provider = s.connect();
        auto entry = s.entry(s.at(10, 9), 3600);
        // The condition text is matched in parts, so "no task, no start" triggers this step and
        // the next one together.
        if (condition.startsWith("no task"))
            entry->setTask(nullptr);
        // An entry with only a duration of 600 seconds has no start, which writes with clock times
        // cannot do without.
        if (condition.contains("no start"))
            entry->setDurationOnly(600);
        if (condition == "task not linked")
            s.context().deleteRecord(provider.recordLink(HarvestRecordKind::task, s.task->id()));
        if (condition == "project inactive")
            provider.recordLink(HarvestRecordKind::project, s.project->id())->setIsRemoteActive(false);
        QCOMPARE(failureOf([&] { provider.timeEntryWrite(*entry, false); }), expected);
        // This question is about project and task alone, so an entry without a start still has an
        // active assignment while every other refused row has none.
        QCOMPARE(provider.hasActiveRemoteAssignment(*entry), condition.isEmpty() || condition == "no start");
    }

    // The clock texts have no offset, so the zone used to make them decides what they mean. Day,
    // start and end all have to come from the Harvest zone, or from the system zone if the
    // connection names none.
    void writesClockTimesInTheHarvestZone_data()
    {
        QTest::addColumn<QByteArray>("systemZone");
        QTest::addColumn<std::optional<QString>>("harvestZone");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<std::optional<qint64>>("seconds");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("startText");
        QTest::addColumn<std::optional<QString>>("endText");
        const auto berlin = [](int month, int day, int hour, int minute) {
            return QDateTime(QDate(2025, month, day), QTime(hour, minute), QTimeZone("Europe/Berlin"));
        };
        // Without a length the entry is still running, and the write has no end at all.
        QTest::newRow("running at 9:05") << QByteArray("Europe/Berlin") << std::optional<QString>()
                                         << berlin(3, 10, 9, 5) << std::optional<qint64>() << "2025-03-10"
                                         << "9:05am" << std::optional<QString>();
        QTest::newRow("1:00pm to 2:30pm") << QByteArray("Europe/Berlin") << std::optional<QString>("Europe/Berlin")
                                          << berlin(3, 10, 13, 0) << std::optional<qint64>(5400) << "2025-03-10"
                                          << "1:00pm" << std::optional<QString>("2:30pm");
        // 8:00 in Berlin is 7:00 UTC in March, and Noronha is two hours behind UTC, which gives
        // 5:00am.
        QTest::newRow("Harvest three hours west")
            << QByteArray("Europe/Berlin") << std::optional<QString>("America/Noronha") << berlin(3, 10, 8, 0)
            << std::optional<qint64>(3600) << "2025-03-10"
            << "5:00am" << std::optional<QString>("6:00am");
        // São Paulo is three hours behind UTC, so 1:00 on 10 March is 10:00pm on 9 March. A day
        // taken from UTC or the system zone would put the entry one day late.
        QTest::newRow("near midnight: the day of the Harvest zone")
            << QByteArray("UTC") << std::optional<QString>("America/Sao_Paulo")
            << QDateTime(QDate(2025, 3, 10), QTime(1, 0), Qt::UTC) << std::optional<qint64>(3600) << "2025-03-09"
            << "10:00pm" << std::optional<QString>("11:00pm");
        // On 26 October 2025 02:30 comes twice in Berlin.
        QTest::newRow("second 2:30 of the repeated autumn hour")
            << QByteArray("Europe/Berlin") << std::optional<QString>()
            << QDateTime(QDate(2025, 10, 26), QTime(1, 30), Qt::UTC) << std::optional<qint64>(1800) << "2025-10-26"
            << "2:30am" << std::optional<QString>("3:00am");
        // 0:30 UTC is 1:30 in winter time, and an hour later the clock shows 3:30 in summer time.
        // Adding the length to the clock text would give 2:30, which does not exist on that day.
        QTest::newRow("after the spring gap")
            << QByteArray("Europe/Berlin") << std::optional<QString>()
            << QDateTime(QDate(2025, 3, 30), QTime(0, 30), Qt::UTC) << std::optional<qint64>(3600) << "2025-03-30"
            << "1:30am" << std::optional<QString>("3:30am");
    }
    // The instant goes in as UTC and the system zone is set through the scene, so the expected
    // texts depend on nothing in the machine that runs the test.
    void writesClockTimesInTheHarvestZone()
    {
        QFETCH(QByteArray, systemZone);
        QFETCH(std::optional<QString>, harvestZone);
        QFETCH(QDateTime, start);
        QFETCH(std::optional<qint64>, seconds);
        QFETCH(QString, day);
        QFETCH(QString, startText);
        QFETCH(std::optional<QString>, endText);
        HarvestProviderScene s(systemZone);
        s.linkedCatalogue();
        s.storeConnection(HarvestTimeTrackingMode::timestamps, harvestZone);
        HarvestSyncProvider &provider = s.build();
        auto entry = s.entry(start.toUTC(), seconds, std::nullopt, std::nullopt);
        entry->setSpentDate(dayKey(start.toUTC()));
        const HarvestTimeEntryWrite write = provider.timeEntryWrite(*entry, false);
        QCOMPARE(write.spentDate, day);
        QCOMPARE(write.startedTime, startText);
        QCOMPARE(write.endedTime, endText);
        QCOMPARE(write.notes, QString());
        QCOMPARE(write.projectId, 10);
        QCOMPARE(write.taskId, 20);
        QVERIFY(!write.externalReference);
        // Empty notes must still appear as a key in the JSON; a write that left the key out would
        // not say that the notes are empty.
        QVERIFY(write.toJson().contains("notes"));
    }

    // One provider answers differently once the system zone has changed, so the zone is looked up
    // for each write and not kept from the time it was built. 8:00 UTC is 9:00 in Berlin and 4:00
    // in New York, where summer time began the day before.
    void writesFollowTheSystemZoneWithoutAHarvestZone()
    {
        HarvestProviderScene s("Europe/Berlin");
        s.linkedCatalogue();
        HarvestSyncProvider &provider = s.connect();
        auto entry = s.entry(QDateTime(QDate(2025, 3, 10), QTime(8, 0), Qt::UTC), 3600);
        QCOMPARE(provider.timeEntryWrite(*entry, false).startedTime, QStringLiteral("9:00am"));
        TimeZoneGuard newYork("America/New_York");
        QCOMPARE(provider.timeEntryWrite(*entry, false).startedTime, QStringLiteral("4:00am"));
    }

    // The reference ties a remote entry to the local entry and profile it came from. The ids are
    // written in lower case, and the permalink is present only if the app has a website address.
    void referenceNamesTheEntryAndTheProfileInLowerCase_data()
    {
        QTest::addColumn<std::optional<QUrl>>("website");
        QTest::newRow("with website") << std::optional(QUrl("https://tickwell.app/"));
        QTest::newRow("without website") << std::optional<QUrl>();
    }
    void referenceNamesTheEntryAndTheProfileInLowerCase()
    {
        QFETCH(std::optional<QUrl>, website);
        HarvestProviderScene s;
        s.api.setAppWebsiteURL(website);
        s.linkedCatalogue();
        HarvestSyncProvider &provider = s.connect();
        auto entry = s.entry(s.at(10, 9), 600);
        // The second argument asks for the reference; with false the write has none, as the clock
        // time test checks.
        const auto reference = provider.timeEntryWrite(*entry, true).externalReference;
        QVERIFY(reference);
        QCOMPARE(reference->id, uuidLower(entry->id()));
        QCOMPARE(reference->groupId, QStringLiteral("tevra-time-entry"));
        QCOMPARE(reference->accountId, uuidLower(s.profile()));
        QCOMPARE(reference->permalink, website ? std::optional(QStringLiteral("https://tickwell.app/")) : std::nullopt);
    }

    // The checks run in a fixed order: day, update time, clock texts. Rows with several faults
    // prove it, as "03/10/2025" hides both the bad update time and the bad clock, and the next row
    // hides only the clock.
    void checksRemoteTimesInOrder_data()
    {
        QTest::addColumn<HarvestTimeEntry>("remote");
        QTest::addColumn<std::optional<Case>>("expected");
        const QString updated = QStringLiteral("2025-03-10T09:00:00Z");
        QTest::newRow("duration only passes") << remoteEntry("2025-03-10", updated, {}, {}) << std::optional<Case>();
        QTest::newRow("12h and 24h clocks")
            << remoteEntry("2025-03-10", updated, "9:05am", "17:30") << std::optional<Case>();
        QTest::newRow("running") << remoteEntry("2025-03-10", updated, "9:05am", {}, "2025-03-10T08:05:00.123Z")
                                 << std::optional<Case>();
        // The month needs two digits. A lenient reading would accept the date, but the day is used
        // as text and must have one form.
        QTest::newRow("day in another form")
            << remoteEntry("2025-2-05", updated, {}, {}) << std::optional(Case::invalidSpentDate);
        QTest::newRow("bad day before bad update time")
            << remoteEntry("03/10/2025", "yesterday", "25:99", {}) << std::optional(Case::invalidSpentDate);
        QTest::newRow("bad update time before bad clock")
            << remoteEntry("2025-03-10", "yesterday", "25:99", {}) << std::optional(Case::invalidUpdatedAt);
        QTest::newRow("clock 25:99") << remoteEntry("2025-03-10", updated, "25:99", {})
                                     << std::optional(Case::invalidTime);
        // A 24-hour number with a "pm" mark is refused, although 13:00 and 1:00pm would each be
        // valid.
        QTest::newRow("bad end") << remoteEntry("2025-03-10", updated, "9:00am", "13:00pm")
                                 << std::optional(Case::invalidTime);
        QTest::newRow("bad timer") << remoteEntry("2025-03-10", updated, "9:00am", {}, "soon")
                                   << std::optional(Case::invalidTime);
    }
    void checksRemoteTimesInOrder()
    {
        QFETCH(HarvestTimeEntry, remote);
        QFETCH(std::optional<Case>, expected);
        HarvestProviderScene s;
        HarvestSyncProvider &provider = s.connect();
        QString day;
        // The day is assigned only if nothing was thrown. On success it must equal the text that
        // Harvest sent, with no shift between zones.
        QCOMPARE(failureOf([&] { day = provider.remoteEntryTimes(remote); }), expected);
        if (!expected)
            QCOMPARE(day, remote.spentDate);
    }

    // Hours that cannot be a duration give zero seconds, not an error. The rest is rounded to the
    // nearest second: 0.0001 hours are 0.36 seconds and become 0, while exactly half a second
    // becomes 1.
    void secondsFromHours_data()
    {
        QTest::addColumn<double>("hours");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("0") << 0.0 << qint64(0);
        QTest::newRow("-2") << -2.0 << qint64(0);
        // NaN is neither above nor below zero, so a plain test for negative hours does not catch
        // it.
        QTest::newRow("NaN") << std::nan("") << qint64(0);
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << qint64(0);
        QTest::newRow("1.5") << 1.5 << qint64(5400);
        QTest::newRow("0.0001") << 0.0001 << qint64(0);
        QTest::newRow("half a second rounds up") << 0.5 / 3600 << qint64(1);
        // This value is finite but far beyond qint64. Converting it would be undefined in C++, so
        // it has to be caught before the conversion and also gives 0.
        QTest::newRow("1e300") << 1e300 << qint64(0);
    }
    void secondsFromHours()
    {
        QFETCH(double, hours);
        QFETCH(qint64, seconds);
        QCOMPARE(HarvestSyncProvider::secondsFromHours(hours), seconds);
    }
};

TICKWELL_TEST(HarvestEntryWriteTest)
#include "HarvestEntryWriteTest.moc"
