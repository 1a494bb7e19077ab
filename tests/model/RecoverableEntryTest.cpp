/*
 * Tests how time entries are archived when a sync would replace or delete them, how long the
 * archive lasts and how its contents are encoded. Most tests build a `Setup`, which saves one
 * entry and its link, call one of the static archiving functions and then read the records back
 * through the same context. The later tests need no store and check the JSON snapshot alone. Qt
 * Test runs the private slots one by one and calls a `_data` slot first to fill the rows for the
 * test of the same name. Times are passed in, so no result depends on the clock.
 */
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredRecoverableEntry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// The text has to end in `Z` to be read as UTC; without it Qt takes the time as local and the
// result would vary with the machine's zone.
QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

} // namespace

class RecoverableEntryTest : public QObject
{
    Q_OBJECT

private:
    // Built anew inside each test that needs it, so no records or link flags carry over from one
    // test to the next.
    struct Setup {
        StoreFixture f;
        // A random connection id, so expected keys have to be built from this value and cannot be
        // written out as literals.
        QUuid connection = QUuid::createUuid();
        std::shared_ptr<StoredEntry> entry;
        std::shared_ptr<StoredHarvestRecordLink> link;

        // `std::nullopt` gives a link without a remote id. The default 42 comes back as the text
        // "42" in archive records and their keys.
        explicit Setup(std::optional<qint64> remote = 42)
        {
            auto project = f.project(QStringLiteral("Site"));
            auto task = f.task(QStringLiteral("Build"), project);
            entry = f.entry(QStringLiteral("2024-03-04"), "2024-03-04T09:00:00Z", 3600, project, task);
            entry->setNotes(QStringLiteral("notes"));
            link = StoredHarvestRecordLink::init(connection, HarvestRecordKind::entry, entry->id(), remote,
                                                 std::nullopt, false, true);
            f.context.insert(link);
            // Saved so that a test starts with the entry and link committed and sees only its own
            // changes as pending.
            f.context.save();
        }
    };

private slots:
    void archivingTwiceKeepsTheFirstRecord()
    {
        Setup s;
        const QDateTime first = utc("2024-03-04T10:00:00Z");
        StoredRecoverableEntry::archive(*s.entry, *s.link, EntryRecoveryReason::duplicateRepair, s.f.context, first);
        // This save clears the pending changes; without it the `hasChanges()` check below would
        // see the first archive and could say nothing about the second.
        s.f.context.save();
        StoredRecoverableEntry::archive(*s.entry, *s.link, EntryRecoveryReason::duplicateRepair, s.f.context,
                                        first.addDays(3));
        // Stricter than comparing values: the repeated call may not touch the stored record at
        // all, not even to write the same contents. It has to come before the next archive call,
        // which does add a record.
        QVERIFY(!s.f.context.hasChanges());
        auto records = s.f.context.fetch<StoredRecoverableEntry>();
        QCOMPARE(records.size(), size_t(1));
        // The second call passed a time three days later, so an overwrite would show here as 7
        // March.
        QCOMPARE(records.front()->archivedAt(), first);
        QCOMPARE(records.front()->expiresAt(), StoredRecoverableEntry::expiryOf(first));
        QVERIFY(!s.entry->isDeleted());

        // Another reason is another record.
        StoredRecoverableEntry::archive(*s.entry, *s.link, EntryRecoveryReason::remoteDeletion, s.f.context, first);
        QCOMPARE(s.f.context.fetchCount<StoredRecoverableEntry>(), qint64(2));
    }

    // The entry was unlocked, edited and locked again, more than once: each edit is kept, for a month
    // from its own archiving, until it is restored; the same edit met again is kept once. The entry
    // itself stays.
    void everyLockedEditIsKept()
    {
        Setup s;
        const QDateTime first = utc("2024-03-04T10:00:00Z");
        // Archives the same notes twice, 60 seconds apart, before saving. The second call
        // therefore has to recognise the edit without relying on a save made here in between.
        const auto archive = [&](const QString &notes, const QDateTime &at) {
            s.entry->setNotes(notes);
            StoredRecoverableEntry::archiveLockedEdit(*s.entry, *s.link, s.f.context, at);
            StoredRecoverableEntry::archiveLockedEdit(*s.entry, *s.link, s.f.context, at.addSecs(60));
            s.f.context.save();
        };
        // "<notes> <archived at>" by key.
        const auto kept = [&] {
            // A map makes the comparison independent of the order in which the records are
            // fetched.
            QMap<QString, QString> byID;
            for (const auto &record : s.f.context.fetch<StoredRecoverableEntry>())
                byID.insert(record->id(), record->contents().notes.value_or(QString()) + QLatin1Char(' ')
                                              + record->archivedAt().toString(Qt::ISODate));
            return byID;
        };
        archive(QStringLiteral("first edit"), first);
        archive(QStringLiteral("second edit"), first.addDays(3));

        // The key is made from the connection, provider, entry, remote id and reason. Two edits of
        // one entry share all of these, so the later one needs a suffix to be stored beside the
        // first.
        const QString key =
            StoredRecoverableEntry::makeID(s.connection, SyncProviderKind::harvest, s.entry->id(), QStringLiteral("42"),
                                           EntryRecoveryReason::remoteLockWithLocalChanges);
        // The times read 10:00:00 and not 10:01:00, which shows that the repeated call neither
        // added a record nor moved the archiving time. The second edit was archived three days
        // after 4 March, hence 7 March.
        QCOMPARE(kept(), (QMap<QString, QString>{{key, "first edit 2024-03-04T10:00:00Z"},
                                                 {key + ":2", "second edit 2024-03-07T10:00:00Z"}}));
        QVERIFY(!s.entry->isDeleted());
        QVERIFY(!s.link->isDeletionPending());

        // The first one restored, a third edit takes its free key.
        s.f.context.deleteRecord(
            s.f.context.fetch<StoredRecoverableEntry>(FetchDescriptor(field("id") == key)).front());
        archive(QStringLiteral("third edit"), first.addDays(6));
        // The second edit keeps its ":2" although the plain key was freed and given to a later
        // edit. Suffixes therefore say nothing about age; `archivedAt` does.
        QCOMPARE(kept(), (QMap<QString, QString>{{key, "third edit 2024-03-10T10:00:00Z"},
                                                 {key + ":2", "second edit 2024-03-07T10:00:00Z"}}));
    }

    // Builds the record directly and never inserts it, so the fields are checked as `init` sets
    // them.
    void recordFields()
    {
        Setup s(std::nullopt);
        const QDateTime at = utc("2024-03-04T10:00:00Z");
        auto record = StoredRecoverableEntry::init(*s.entry, s.connection, SyncProviderKind::harvest, std::nullopt,
                                                   EntryRecoveryReason::remoteDeletion, at);
        // The fourth part of the key is the place of the remote id, and "local" fills it when
        // there is none. Splitting at colons works because the text of a UUID holds none.
        QVERIFY(record->id().split(u':').at(3) == QStringLiteral("local"));
        QCOMPARE(record->originalRemoteID(), std::nullopt);
        QCOMPARE(record->originalLocalID(), s.entry->id());
        QCOMPARE(record->providerRaw(), QStringLiteral("harvest"));
        const RecoverableEntryContents contents = record->contents();
        QCOMPARE(contents, RecoverableEntryContents::initFromEntry(*s.entry));
        // The project and task are kept by name as well, as plain text inside the snapshot.
        QCOMPARE(contents.projectName, std::optional<QString>(QStringLiteral("Site")));
        QCOMPARE(contents.taskName, std::optional<QString>(QStringLiteral("Build")));
    }

    // Each row gives the archiving time and the expected expiry in UTC, while the month is counted
    // on the local calendar. The rows cover a day the next month lacks and a change of the UTC
    // offset in between.
    void expiryIsOneCalendarMonthLater_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("archived");
        QTest::addColumn<QDateTime>("expires");
        // 10:00 local time each; Berlin changes to summer time on 31 March 2024.
        QTest::newRow("31 January") << QByteArray("Europe/Berlin") << utc("2024-01-31T09:00:00Z")
                                    << utc("2024-02-29T09:00:00Z");
        // 31 January plus one month has no matching day, so the last day of February is used: the
        // 28th here, the 29th in the leap year above.
        QTest::newRow("31 January, common year")
            << QByteArray("Europe/Berlin") << utc("2023-01-31T09:00:00Z") << utc("2023-02-28T09:00:00Z");
        // 09:00Z is 10:00 in Berlin in March. In April 10:00 there is 08:00Z, so this month is one
        // hour shorter than 31 full days.
        QTest::newRow("15 March across DST")
            << QByteArray("Europe/Berlin") << utc("2024-03-15T09:00:00Z") << utc("2024-04-15T08:00:00Z");
        // Both effects at once: November has no 31st, and the clocks go back in between, so 10:00
        // local moves from 14:00Z to 15:00Z.
        QTest::newRow("New York 31 October")
            << QByteArray("America/New_York") << utc("2024-10-31T14:00:00Z") << utc("2024-11-30T15:00:00Z");
    }
    void expiryIsOneCalendarMonthLater()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, archived);
        QFETCH(QDateTime, expires);
        // Has to be in place before `expiryOf` runs, since the expected values hold only in the
        // row's zone.
        TimeZoneGuard guard(zone);
        QCOMPARE(StoredRecoverableEntry::expiryOf(archived), expires);
    }

    // A dirty link selects the reason that tells of local changes. Archiving also settles the
    // link: the pending changes are dropped, the dirty flag is cleared and the link is marked as
    // pending deletion.
    void remoteDeletionWithLocalChanges()
    {
        Setup s;
        s.link->setIsDirty(true);
        s.link->setPendingChangesData(QByteArray("{\"notes\":\"x\"}"));
        StoredRecoverableEntry::archiveRemoteDeletion(s.entry, *s.link, s.f.context, utc("2024-03-05T10:00:00Z"));
        auto records = s.f.context.fetch<StoredRecoverableEntry>();
        QCOMPARE(records.size(), size_t(1));
        QCOMPARE(records.front()->reason(),
                 std::optional<EntryRecoveryReason>(EntryRecoveryReason::remoteDeletionWithLocalChanges));
        QCOMPARE(records.front()->originalRemoteID(), std::optional<QString>(QStringLiteral("42")));
        QVERIFY(!s.link->isDirty());
        QVERIFY(s.link->isDeletionPending());
        QCOMPARE(s.link->pendingChangesData(), std::nullopt);
        // The shared pointer held by `Setup` keeps the object usable after its deletion, so the
        // flag can still be read; the count below confirms that the context no longer returns it.
        QVERIFY(s.entry->isDeleted());
        QCOMPARE(s.f.context.fetchCount<StoredEntry>(), qint64(0));
    }

    // The same call as in the test above, but with no local change marked on the link, so the
    // plain reason is recorded.
    void remoteDeletionOfACleanEntry()
    {
        Setup s;
        StoredRecoverableEntry::archiveRemoteDeletion(s.entry, *s.link, s.f.context, utc("2024-03-05T10:00:00Z"));
        QCOMPARE(s.f.context.fetch<StoredRecoverableEntry>().front()->reason(),
                 std::optional<EntryRecoveryReason>(EntryRecoveryReason::remoteDeletion));
    }

    // With a null entry there is nothing to archive, yet the link is still settled. The entry that
    // `Setup` stored stays, because only the entry passed in is ever deleted.
    void remoteDeletionWithoutEntryOnlyUpdatesTheLink()
    {
        Setup s;
        s.link->setIsDirty(true);
        StoredRecoverableEntry::archiveRemoteDeletion(nullptr, *s.link, s.f.context, utc("2024-03-05T10:00:00Z"));
        QCOMPARE(s.f.context.fetchCount<StoredRecoverableEntry>(), qint64(0));
        QVERIFY(s.link->isDeletionPending() && !s.link->isDirty());
        QVERIFY(!s.entry->isDeleted());
    }

    // When the link is already pending deletion, the call makes no archive record and leaves the
    // entry alone, even though it is passed in and the link is dirty. Only the leftover dirty flag
    // and pending changes are cleared.
    void remoteDeletionOfADeletionPendingLinkKeepsTheEntry()
    {
        Setup s;
        s.link->setIsDeletionPending(true);
        s.link->setIsDirty(true);
        s.link->setPendingChangesData(QByteArray("{}"));
        StoredRecoverableEntry::archiveRemoteDeletion(s.entry, *s.link, s.f.context, utc("2024-03-05T10:00:00Z"));
        QCOMPARE(s.f.context.fetchCount<StoredRecoverableEntry>(), qint64(0));
        QVERIFY(!s.entry->isDeleted());
        QVERIFY(!s.link->isDirty());
        QCOMPARE(s.link->pendingChangesData(), std::nullopt);
    }

    // The limit is inclusive: one second before the expiry the record stays, at the expiry itself
    // it goes.
    void purgeDeletesAtExactlyTheExpiry()
    {
        Setup s;
        StoredRecoverableEntry::archive(*s.entry, *s.link, EntryRecoveryReason::duplicateRepair, s.f.context,
                                        utc("2024-03-04T10:00:00Z"));
        s.f.context.save();
        const QDateTime expiry = s.f.context.fetch<StoredRecoverableEntry>().front()->expiresAt();
        StoredRecoverableEntry::purgeExpired(s.f.context, expiry.addSecs(-1));
        QCOMPARE(s.f.context.fetchCount<StoredRecoverableEntry>(), qint64(1));
        StoredRecoverableEntry::purgeExpired(s.f.context, expiry);
        QCOMPARE(s.f.context.fetchCount<StoredRecoverableEntry>(), qint64(0));
    }

    // An entry made from a duration has no start time, notes or project, which makes it a source
    // of absent values.
    void snapshotLeavesOutAbsentValues()
    {
        auto entry = StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2024-03-04"), 3600);
        // Parsed as plain JSON and not with the snapshot's own decoder, because an absent key and
        // a null one have to be told apart here.
        const QJsonObject json =
            QJsonDocument::fromJson(RecoverableEntryContents::initFromEntry(*entry).toJson()).object();
        QVERIFY(!json.contains(QStringLiteral("startedAt")));
        QCOMPARE(json.value(QStringLiteral("durationSeconds")).toInteger(), 3600);
        QVERIFY(!json.contains(QStringLiteral("notes")));
        QVERIFY(!json.contains(QStringLiteral("projectID")));
        QVERIFY(json.contains(QStringLiteral("fromHome")));
        QVERIFY(json.value(QStringLiteral("createdAt")).isDouble());
    }

    // Each row breaks one rule: the bytes must be JSON, the top level an object, `fromHome`
    // present, `spentDate` a string and each item of `changed` a string. The last three rows are
    // otherwise complete, so nothing else can be the cause of the failure.
    void undecodableContentsFail_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not json") << QByteArray("not json");
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("missing fromHome") << QByteArray(R"({"spentDate":"2024-03-04","createdAt":1,"updatedAt":1})");
        QTest::newRow("wrong type") << QByteArray(R"({"spentDate":5,"fromHome":true,"createdAt":1,"updatedAt":1})");
        QTest::newRow("altered fields not names") << QByteArray(
            R"({"spentDate":"2024-03-04","fromHome":true,"createdAt":1,"updatedAt":1,"changed":["notes",1]})");
    }
    void undecodableContentsFail()
    {
        QFETCH(QByteArray, bytes);
        auto entry = StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2024-03-04"), 60);
        auto record = StoredRecoverableEntry::init(*entry, QUuid::createUuid(), SyncProviderKind::harvest, std::nullopt,
                                                   EntryRecoveryReason::duplicateRepair, utc("2024-03-04T10:00:00Z"));
        // Storing bad bytes must not throw; the error is expected only when `contents()` decodes
        // them.
        record->setContentsData(bytes);
        QVERIFY_THROWS_EXCEPTION(RecoverableEntryDecodeError, record->contents());
    }

    // The four fields `spentDate`, `fromHome`, `createdAt` and `updatedAt` are enough to decode.
    // Absent optional fields become `std::nullopt`, and an unknown key such as `extra` is ignored.
    void minimalContentsDecode()
    {
        const auto contents = RecoverableEntryContents::fromJson(
            R"({"spentDate":"2024-03-04","fromHome":false,"createdAt":0,"updatedAt":0.5,"extra":1})");
        QCOMPARE(contents.spentDate, QStringLiteral("2024-03-04"));
        QCOMPARE(contents.startedAt, std::nullopt);
        // Times are stored as seconds since the start of 2001 in UTC, so 0.5 is half a second past
        // that midnight. The fraction has to survive decoding.
        QCOMPARE(contents.updatedAt, utc("2001-01-01T00:00:00.500Z"));
        QCOMPARE(contents.changed, std::nullopt);
    }

    // What a replaced change altered, and whether it stopped a timer, survive the snapshot's bytes; a
    // snapshot without what it altered has none, not an empty list that would put nothing back.
    void whatAChangeAlteredRoundTrips_data()
    {
        QTest::addColumn<std::optional<QStringList>>("changed");
        QTest::addColumn<std::optional<bool>>("stoppedTimer");
        const std::optional<bool> unsaid;
        QTest::newRow("none") << std::optional<QStringList>() << unsaid;
        // An empty list is not the same as no list: this row and the one above must not decode to
        // the same value.
        QTest::newRow("nothing") << std::optional(QStringList()) << std::optional(false);
        QTest::newRow("times and notes") << std::optional(QStringList{QStringLiteral("times"), QStringLiteral("notes")})
                                         << std::optional(false);
        QTest::newRow("a timer stopped") << std::optional(QStringList{QStringLiteral("times")}) << std::optional(true);
        // Kept by an earlier version: whether it stopped the timer is not said, which is not "no".
        QTest::newRow("times, stop not said") << std::optional(QStringList{QStringLiteral("times")}) << unsaid;
    }
    void whatAChangeAlteredRoundTrips()
    {
        QFETCH(std::optional<QStringList>, changed);
        QFETCH(std::optional<bool>, stoppedTimer);
        auto entry = StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2024-03-04"), 3600);
        auto contents = RecoverableEntryContents::initFromEntry(*entry);
        contents.changed = changed;
        contents.stoppedTimer = stoppedTimer;
        // Compares the whole snapshot, so adding these two fields must not disturb what was taken
        // from the entry.
        QCOMPARE(RecoverableEntryContents::fromJson(contents.toJson()), contents);
    }
};

// The `.moc` include after this line is needed because the `Q_OBJECT` class is defined in a source
// file and not in a header.
TICKWELL_TEST(RecoverableEntryTest)
#include "RecoverableEntryTest.moc"
