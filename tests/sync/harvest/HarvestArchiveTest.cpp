/*
 * Checks what archiveRemoteEntry leaves in the store for a Harvest entry. A test builds the entry
 * as JSON, alters single fields, turns it into a HarvestTimeEntry with the scene's wire, archives
 * it and reads the StoredRecoverableEntry back. The table-driven test covers how start, end and
 * hours become a start time and a duration; the others cover repeated archiving, a project the
 * catalogue does not know yet, and a day that cannot be read.
 */
#include "HarvestPushScene.h"
#include "TestRegistry.h"
#include "model/StoredRecoverableEntry.h"
#include "sync/harvest/HarvestDuplicateIdentity.h"
#include "sync/harvest/HarvestSyncError.h"

#include <QTest>

namespace {

using Change = std::function<void(QJsonObject &)>;

// Expected instants are built from Berlin wall-clock time and compared in UTC. In early March
// Berlin is one hour ahead, so berlin(10, 22) is 21:00 UTC on the 10th.
QDateTime berlin(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute), QTimeZone("Europe/Berlin")).toUTC();
}

} // namespace

// Lets Change travel through QTest::addColumn and QFETCH as a column type. The macro has to stand
// at global scope, hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(Change)

// Remote entries the duplicate repair replaces, kept as recoverable entries.
class HarvestArchiveTest : public QObject
{
    Q_OBJECT

private slots:
    void contentsFollowTheRemoteEntry_data()
    {
        // QTest checks a streamed value against its column's type, so the rows below spell out
        // std::optional and Change instead of passing bare literals or lambdas.
        QTest::addColumn<std::optional<QString>>("start");
        QTest::addColumn<std::optional<QString>>("end");
        QTest::addColumn<Change>("change");
        QTest::addColumn<std::optional<QDateTime>>("startedAt");
        QTest::addColumn<std::optional<qint64>>("seconds");
        const auto none = [](QJsonObject &) {};
        // Turns the entry into one whose timer is not running and whose length comes from the
        // hours field. The value is captured by copy because the returned function runs later, in
        // the test body.
        const auto stopped = [](double hours) {
            return Change([hours](QJsonObject &e) {
                e.insert("is_running", false);
                e.insert("timer_started_at", QJsonValue::Null);
                e.insert("hours", hours);
            });
        };
        // An end earlier than the start belongs to the next day: 22:00 to 1:00 is three hours, 3 *
        // 3600 = 10800 seconds, and the start stays on the 10th.
        QTest::newRow("past midnight") << std::optional<QString>("10:00pm") << std::optional<QString>("1:00am")
                                       << Change(none) << std::optional(berlin(10, 22)) << std::optional<qint64>(10800);
        // A running entry has no duration at all, which is different from a duration of zero.
        QTest::newRow("running") << std::optional<QString>("9:00am") << std::optional<QString>() << Change(none)
                                 << std::optional(berlin(10, 9)) << std::optional<qint64>();
        // Without a start time the duration is taken from hours, 1.5 * 3600 = 5400, and startedAt
        // stays empty instead of being made up.
        QTest::newRow("hours only") << std::optional<QString>() << std::optional<QString>() << stopped(1.5)
                                    << std::optional<QDateTime>() << std::optional<qint64>(5400);
        QTest::newRow("stopped without end")
            << std::optional<QString>("9:00am") << std::optional<QString>() << stopped(2)
            << std::optional(berlin(10, 9)) << std::optional<qint64>(7200);
        QTest::newRow("no hours") << std::optional<QString>() << std::optional<QString>() << stopped(0)
                                  << std::optional<QDateTime>() << std::optional<qint64>(0);
        // Negative hours are held at zero, so a duration below zero is not stored.
        QTest::newRow("negative hours") << std::optional<QString>() << std::optional<QString>() << stopped(-2)
                                        << std::optional<QDateTime>() << std::optional<qint64>(0);
    }
    void contentsFollowTheRemoteEntry()
    {
        QFETCH(std::optional<QString>, start);
        QFETCH(std::optional<QString>, end);
        QFETCH(Change, change);
        QFETCH(std::optional<QDateTime>, startedAt);
        QFETCH(std::optional<qint64>, seconds);
        HarvestPushScene s;
        QJsonObject remote = s.harvest.entry(10, 20, "2025-03-10", start, end);
        // This entry is not added with addEntry, which would return an id, so the test sets one
        // itself. It comes back as the string "555" in the archive.
        remote.insert("id", 555);
        change(remote);
        const HarvestTimeEntry entry = s.wire(remote);

        s.p().archiveRemoteEntry(entry, s.profile());

        const auto archives = s.context().fetch<StoredRecoverableEntry>();
        QCOMPARE(archives.size(), size_t(1));
        const auto &archive = *archives.front();
        // The identity is computed from the entry alone as a group of one, with the same profile
        // and zone, so the archive's local ID can be predicted here.
        const QUuid identity =
            HarvestDuplicateIdentity().groupIdentity({entry}, s.profile(), QTimeZone("Europe/Berlin"));
        QCOMPARE(archive.originalLocalID(), identity);
        QCOMPARE(archive.originalRemoteID(), std::optional<QString>("555"));
        QCOMPARE(archive.reason(), std::optional(EntryRecoveryReason::duplicateRepair));
        QCOMPARE(archive.archivedAt(), AppClock::now());
        // The archive's own ID is derived from profile, provider, identity, remote ID and reason,
        // which lets a repeated archive of the same entry be recognised.
        QCOMPARE(archive.id(),
                 StoredRecoverableEntry::makeID(s.profile(), SyncProviderKind::harvest, identity, QStringLiteral("555"),
                                                EntryRecoveryReason::duplicateRepair));
        const auto contents = archive.contents();
        QCOMPARE(contents.spentDate, QStringLiteral("2025-03-10"));
        QCOMPARE(contents.startedAt, startedAt);
        QCOMPARE(contents.durationSeconds, seconds);
        QCOMPARE(contents.notes, std::optional<QString>());
        QCOMPARE(contents.projectID, std::optional(s.project->id()));
        QCOMPARE(contents.projectName, std::optional<QString>("Website"));
        QCOMPARE(contents.taskID, std::optional(s.task->id()));
        // No entry and no entry link are stored.
        QCOMPARE(s.context().fetchCount<StoredEntry>(), qint64(0));
        QCOMPARE(s.context().fetchCount<StoredHarvestRecordLink>(FetchDescriptor(field("kindRaw") == "entry")),
                 qint64(0));
    }

    void theSameEntryIsArchivedOnce()
    {
        HarvestPushScene s;
        const qint64 id = s.harvest.addEntry(
            s.harvest.entry(10, 20, "2025-03-10", QStringLiteral("9:00am"), QStringLiteral("10:00am"), "First"));
        s.p().archiveRemoteEntry(s.wire(id), s.profile());
        // The notes and the clock both change between the two calls, so a second archive or an
        // overwritten one would show up below. The first contents must survive.
        s.harvest.editEntry(id, {{"notes", "Second"}});
        s.clock.advance(60);
        s.p().archiveRemoteEntry(s.wire(id), s.profile());
        const auto archives = s.context().fetch<StoredRecoverableEntry>();
        QCOMPARE(archives.size(), size_t(1));
        QCOMPARE(archives.front()->contents().notes, std::optional<QString>("First"));
    }

    void anUnknownProjectJoinsTheCatalogue()
    {
        HarvestPushScene s;
        s.harvest.addAssignment(11, QStringLiteral("Intranet"), 31, QStringLiteral("Support"), 501,
                                QStringLiteral("Globex"));
        QJsonObject remote = s.harvest.entry(11, 31, "2025-03-10", QStringLiteral("9:00am"), QStringLiteral("10:00am"));
        remote.insert("id", 556);
        // Not a readable timestamp, so createdAt is expected to fall back to the current time.
        remote.insert("created_at", "yesterday");
        s.p().archiveRemoteEntry(s.wire(remote), s.profile());

        const auto projectLinks = s.context().fetch<StoredHarvestRecordLink>(
            FetchDescriptor(field("kindRaw") == "project" && field("remoteID") == qint64(11)));
        QCOMPARE(projectLinks.size(), size_t(1));
        // A project learned from an archived entry is not known to be assigned, so its link starts
        // inactive.
        QVERIFY(!projectLinks.front()->isRemoteActive());
        const auto contents = s.context().fetch<StoredRecoverableEntry>().front()->contents();
        QCOMPARE(contents.projectID, std::optional(projectLinks.front()->localID()));
        QCOMPARE(contents.projectName, std::optional<QString>("Intranet"));
        QCOMPARE(contents.taskName, std::optional<QString>("Support"));
        QCOMPARE(contents.createdAt, AppClock::now());
    }

    void anUnreadableDayThrowsAfterTheCatalogue()
    {
        HarvestPushScene s;
        s.harvest.addAssignment(12, QStringLiteral("Lab"), 41, QStringLiteral("Build"));
        QJsonObject remote = s.harvest.entry(12, 41, "2025-03-10", QStringLiteral("9:00am"), QStringLiteral("10:00am"));
        remote.insert("id", 557);
        // Well-formed text for a day that does not exist, so reading the date has to fail, not the
        // JSON.
        remote.insert("spent_date", "2025-02-30");
        // Caught by hand because the error's case is checked as well as its type.
        try {
            s.p().archiveRemoteEntry(s.wire(remote), s.profile());
            QFAIL("no error");
        } catch (const HarvestSyncError &error) {
            QCOMPARE(error.errorCase(), HarvestSyncError::Case::invalidSpentDate);
        }
        QCOMPARE(s.context().fetchCount<StoredRecoverableEntry>(), qint64(0));
        // The link for project 12 exists although the call threw: the catalogue step comes before
        // the date is read, and the failure does not undo it.
        QCOMPARE(s.context().fetchCount<StoredHarvestRecordLink>(FetchDescriptor(field("remoteID") == qint64(12))),
                 qint64(1));
    }
};

TICKWELL_TEST(HarvestArchiveTest)
#include "HarvestArchiveTest.moc"
