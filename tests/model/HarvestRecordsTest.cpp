/*
 * Checks the stored Harvest records: finding links by remote or local id, turning raw text into
 * modes and time zones, queuing days and updating duration entries. Tests that query build their
 * own StoreFixture, insert through its context and save where stored data matters. The tests of
 * plain record state work on objects that are never inserted.
 */
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "model/StoredHarvestDurationEntry.h"
#include "model/StoredHarvestPendingDay.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredHarvestSyncState.h"

#include <QTest>

class HarvestRecordsTest : public QObject
{
    Q_OBJECT

private:
    // Builds an entry link with a random local id, so links made here can't collide on it; passing
    // no remote id gives a link that exists only locally.
    static std::shared_ptr<StoredHarvestRecordLink> entryLink(const QUuid &connection, std::optional<qint64> remote)
    {
        return StoredHarvestRecordLink::init(connection, HarvestRecordKind::entry, QUuid::createUuid(), remote,
                                             std::nullopt, false, true);
    }

private slots:
    void fetchEntryLinksWorksInSlices()
    {
        StoreFixture f;
        const QUuid connection = QUuid::createUuid();
        std::vector<qint64> remoteIDs;
        std::vector<QUuid> localIDs;
        std::vector<std::shared_ptr<StoredHarvestRecordLink>> links;
        // Remote ids run from 1000 to 2000, one more than a round thousand, so that the last slice
        // is not a full one if slices hold 500.
        for (qint64 i = 0; i < 1001; ++i) {
            auto link = entryLink(connection, 1000 + i);
            f.context.insert(link);
            links.push_back(link);
            remoteIDs.push_back(1000 + i);
            localIDs.push_back(link->localID());
        }
        f.context.save();

        // The counter keeps running, so each check compares it with a value taken just before the
        // call.
        quint64 before = f.context.fetchesMade();
        auto byRemote = StoredHarvestRecordLink::fetchEntryLinks(f.context, connection, remoteIDs, {});
        // Three fetches for 1001 ids fit slices of 334 to 500 ids; with 500 they would carry 500,
        // 500 and 1.
        QCOMPARE(f.context.fetchesMade() - before, quint64(3));
        QCOMPARE(byRemote.size(), size_t(1001));

        // Found through both lists, each link is returned once.
        before = f.context.fetchesMade();
        auto both = StoredHarvestRecordLink::fetchEntryLinks(f.context, connection, remoteIDs, localIDs);
        // The remote and local ids are sliced separately, three fetches for each list.
        QCOMPARE(f.context.fetchesMade() - before, quint64(6));
        QCOMPARE(both.size(), size_t(1001));
        // The size alone would also fit a result with one link doubled and another lost; 1001
        // different ids rule that out.
        QCOMPARE(idsOfLinks(both).size(), qsizetype(1001));

        before = f.context.fetchesMade();
        // With nothing to look for, the result is empty and the store isn't asked at all.
        QVERIFY(StoredHarvestRecordLink::fetchEntryLinks(f.context, connection, {}, {}).empty());
        QCOMPARE(f.context.fetchesMade(), before);
    }

    void onlyEntryLinksOfTheConnectionMatch()
    {
        StoreFixture f;
        const QUuid connection = QUuid::createUuid();
        const QUuid sharedLocal = QUuid::createUuid();
        // The next two links share local id and remote id 7 with this one and differ from it in
        // one respect each: the kind, then the connection. A lookup that ignored either would
        // return too many.
        auto wanted = StoredHarvestRecordLink::init(connection, HarvestRecordKind::entry, sharedLocal, 7, std::nullopt,
                                                    false, true);
        auto project = StoredHarvestRecordLink::init(connection, HarvestRecordKind::project, sharedLocal, 7,
                                                     std::nullopt, false, true);
        auto otherConnection = StoredHarvestRecordLink::init(QUuid::createUuid(), HarvestRecordKind::entry, sharedLocal,
                                                             7, std::nullopt, false, true);
        auto withoutRemote = entryLink(connection, std::nullopt);
        for (const auto &link : {wanted, project, otherConnection, withoutRemote})
            f.context.insert(link);

        // In memory first, then from the store: both must agree.
        for (int pass = 0; pass < 2; ++pass) {
            auto found = StoredHarvestRecordLink::fetchEntryLinks(f.context, connection, {7}, {sharedLocal});
            QCOMPARE(found.size(), size_t(1));
            QCOMPARE(found.front()->id(), wanted->id());

            // Uses the descriptor directly, without the slicing around it. No link has remote id
            // 8, so an unknown id in the list must neither fail nor add a result.
            auto byRemote = f.context.fetch<StoredHarvestRecordLink>(
                StoredHarvestRecordLink::entryLinksDescriptor(connection, {7, 8}, {}));
            QCOMPARE(byRemote.size(), size_t(1));
            // Two empty lists must match nothing; a condition that fell away when its list is
            // empty would return all entry links of the connection.
            QVERIFY(
                f.context
                    .fetch<StoredHarvestRecordLink>(StoredHarvestRecordLink::entryLinksDescriptor(connection, {}, {}))
                    .empty());
            // A link without a Harvest id is found by its local id only.
            QVERIFY(StoredHarvestRecordLink::fetchEntryLinks(f.context, connection, {0}, {}).empty());
            // The same link that remote id 0 failed to find, so a missing remote id is not treated
            // as zero.
            QCOMPARE(
                StoredHarvestRecordLink::fetchEntryLinks(f.context, connection, {}, {withoutRemote->localID()}).size(),
                size_t(1));

            // Only the project link counts here: the other connection's link is left out although
            // it is an entry.
            QCOMPARE(f.context.fetchCount<StoredHarvestRecordLink>(FetchDescriptor(
                         StoredHarvestRecordLink::otherKindsPredicate(connection, HarvestRecordKind::entry))),
                     qint64(1));
            // Counts the wanted link and the one without a remote id, since this predicate doesn't
            // look at remote ids.
            QCOMPARE(f.context.fetchCount<StoredHarvestRecordLink>(
                         FetchDescriptor(StoredHarvestRecordLink::kindPredicate(connection, HarvestRecordKind::entry))),
                     qint64(2));
            // Turns the pending inserts of the first pass into stored records, which the second
            // pass then queries with the same expectations.
            f.context.save();
        }
    }

    void newLinkState()
    {
        const QUuid connection = QUuid::createUuid();
        auto link = StoredHarvestRecordLink::init(connection, HarvestRecordKind::entry, QUuid::createUuid(),
                                                  std::nullopt, std::nullopt, true, true);
        // A new link starts with only the dirty and remote-active flags set; deletion, lock and
        // pending changes have to be recorded later.
        QVERIFY(link->isDirty());
        QVERIFY(link->isRemoteActive());
        QVERIFY(!link->isDeletionPending());
        QVERIFY(!link->isRemoteLocked());
        QCOMPARE(link->remoteLockReason(), std::nullopt);
        QCOMPARE(link->pendingChangesData(), std::nullopt);
        QCOMPARE(link->kind(), std::optional<HarvestRecordKind>(HarvestRecordKind::entry));
    }

    void timeTrackingMode_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("mode"); // -1: none
        QTest::newRow("timestamps") << "timestamps" << int(HarvestTimeTrackingMode::timestamps);
        QTest::newRow("duration") << "duration" << int(HarvestTimeTrackingMode::duration);
        // Raw text is matched exactly, so a different case gives no mode, just as empty text does,
        // instead of a default.
        QTest::newRow("capital") << "Timestamps" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void timeTrackingMode()
    {
        QFETCH(QString, raw);
        QFETCH(int, mode);
        auto state = StoredHarvestSyncState::init(QUuid::createUuid(), 1, QStringLiteral("A"), 2, QStringLiteral("U"));
        QCOMPARE(state->timeTrackingMode(), std::nullopt);
        state->setTimeTrackingModeRaw(raw);
        QCOMPARE(state->timeTrackingMode(),
                 mode < 0 ? std::nullopt : std::optional<HarvestTimeTrackingMode>(HarvestTimeTrackingMode(mode)));
        // Clearing the typed mode must also clear the raw text, including text such as
        // "Timestamps" that never gave a mode.
        state->setTimeTrackingMode(std::nullopt);
        QCOMPARE(state->timeTrackingModeRaw(), std::nullopt);
        QCOMPARE(state->timeTrackingMode(), std::nullopt);
    }

    void userTimeZone()
    {
        auto state = StoredHarvestSyncState::init(QUuid::createUuid(), 1, QStringLiteral("A"), 2, QStringLiteral("U"));
        QCOMPARE(state->userTimeZone(), std::nullopt);
        state->setUserTimeZone(QTimeZone("Europe/Berlin"));
        QCOMPARE(state->userTimeZoneIdentifier(), std::optional<QString>(QStringLiteral("Europe/Berlin")));
        QCOMPARE(state->userTimeZone()->id(), QByteArray("Europe/Berlin"));
        // An identifier that names no known zone gives no time zone, but the text itself is kept
        // and can still be read back.
        state->setUserTimeZoneIdentifier(QStringLiteral("Mars/Olympus_Mons"));
        QCOMPARE(state->userTimeZone(), std::nullopt);
        QCOMPARE(state->userTimeZoneIdentifier(), std::optional<QString>(QStringLiteral("Mars/Olympus_Mons")));
    }

    void queuingADayTwiceKeepsOneRecord()
    {
        StoreFixture f;
        const QUuid connection = QUuid::createUuid();
        auto first = StoredHarvestPendingDay::enqueue(f.context, connection, QStringLiteral("2024-03-04"));
        // Copied before the second call, because that call changes the generation on the very same
        // object.
        const QUuid generation = first->generation();
        f.context.save();
        auto again = StoredHarvestPendingDay::enqueue(f.context, connection, QStringLiteral("2024-03-04"));
        // The same pointer comes back, not an equal record. The new generation lets code that
        // remembered the old one notice that the day was queued again.
        QCOMPARE(again.get(), first.get());
        QVERIFY(again->generation() != generation);
        // The day alone is not the key: the same date under another connection gets its own
        // record, which makes two in total and one for the first connection.
        StoredHarvestPendingDay::enqueue(f.context, QUuid::createUuid(), QStringLiteral("2024-03-04"));
        f.context.save();
        QCOMPARE(f.context.fetchCount<StoredHarvestPendingDay>(), qint64(2));
        QCOMPARE(f.context.fetchCount<StoredHarvestPendingDay>(FetchDescriptor(field("connectionID") == connection)),
                 qint64(1));
    }

    void durationEntryUpdateKeepsItsKey()
    {
        StoreFixture f;
        const QUuid connection = QUuid::createUuid();
        StoredHarvestDurationEntry::RemoteFields fields;
        fields.spentDate = QStringLiteral("2024-03-04");
        fields.hours = 1.5;
        fields.approvalStatus = QStringLiteral("unsubmitted");
        // The remote id is passed apart from the fields, and update takes only the fields, so the
        // connection and id 42 that form the key stay as they were.
        auto entry = StoredHarvestDurationEntry::init(connection, 42, fields);
        f.context.insert(entry);
        f.context.save();
        fields.spentDate = QStringLiteral("2024-03-05");
        fields.hours = 2.25;
        fields.notes = QStringLiteral("moved");
        entry->update(fields);
        f.context.save();
        // Reads through a second context, so the values compared come from what was saved and not
        // from the entry object changed above. Only one entry was inserted, so the first result is
        // that one.
        auto readOnly = f.container->makeReadOnlyContext();
        auto stored = readOnly->fetch<StoredHarvestDurationEntry>().front();
        // The id is worked out again from its two parts; moving the entry to another date must not
        // have changed it.
        QCOMPARE(stored->id(), StoredHarvestDurationEntry::makeID(connection, 42));
        QCOMPARE(stored->remoteID(), qint64(42));
        QCOMPARE(stored->connectionID(), connection);
        QCOMPARE(stored->spentDate(), QStringLiteral("2024-03-05"));
        QCOMPARE(stored->hours(), 2.25);
        QCOMPARE(stored->notes(), std::optional<QString>(QStringLiteral("moved")));
    }

private:
    // A set drops repeated ids, so its size tells how many different links a result holds.
    static QSet<QString> idsOfLinks(const std::vector<std::shared_ptr<StoredHarvestRecordLink>> &links)
    {
        QSet<QString> ids;
        for (const auto &link : links)
            ids.insert(link->id());
        return ids;
    }
};

TICKWELL_TEST(HarvestRecordsTest)
#include "HarvestRecordsTest.moc"
