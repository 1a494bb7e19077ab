/*
 * Checks the operations that act on a whole store: stamping changed records, asking whether there
 * is any data, and wiping everything but settings and connection. FullStore fills a store with
 * records of the types in the schema and saves it, and counts() gives the number of records per
 * type for comparison. The wipe tests use two contexts: the writing one shows what is held in
 * memory, a new read-only one what reached the store. The failure tests break the database with
 * raw SQL beneath the context.
 */
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "model/StoreWideOperations.h"
#include "model/StoredBreak.h"
#include "model/StoredDayOff.h"
#include "model/StoredHarvestDurationEntry.h"
#include "model/StoredHarvestPendingDay.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredHarvestSyncState.h"
#include "model/StoredHarvestUndoneChange.h"
#include "model/StoredProfileSettings.h"
#include "model/StoredRecoverableEntry.h"
#include "model/StoredTevraChangeBase.h"
#include "model/StoredTevraConfirmedDeletion.h"
#include "model/StoredTevraDeletedProject.h"
#include "model/StoredTevraEntryClearedWithProject.h"
#include "model/StoredTevraKeptRecord.h"
#include "model/StoredTevraOwnCreate.h"
#include "model/StoredTevraPendingReference.h"
#include "model/StoredTevraSentChange.h"
#include "model/StoredTevraSyncRecord.h"
#include "model/StoredTevraTaskDeletedWithProject.h"
#include "model/StoredTevraTaskKeptValues.h"
#include "platform/store/StoreError.h"

#include <QSqlQuery>
#include <QTest>

namespace {

const QDateTime later = QDateTime::fromString(QStringLiteral("2030-01-01T00:00:00Z"), Qt::ISODate);

// A profile store with some of everything.
struct FullStore : StoreFixture {
    // Must stay above settings and state, whose initialisers use it; members are initialised in
    // the order of declaration.
    QUuid profile = QUuid::createUuid();
    std::shared_ptr<StoredProfileSettings> settings = StoredProfileSettings::init(profile);
    std::shared_ptr<StoredHarvestSyncState> state =
        StoredHarvestSyncState::init(profile, 11, QStringLiteral("Account"), 22, QStringLiteral("User"));

    // The failed wipe test requires a count above 0 for the types in the schema, so a new record
    // type needs a record here as well. settings and state must stay single, since the wipe test
    // expects exactly one of each.
    FullStore()
    {
        settings->setWeeklyGoalHours(40);
        context.insert(settings);
        state->setTimeTrackingMode(HarvestTimeTrackingMode::timestamps);
        // The wipe has to clear these three times, so they need values here for the change to
        // show.
        state->setLastFullScanAt(later);
        state->setLastIncrementalSyncAt(later);
        state->setLastRemoteEntryUpdatedAt(later);
        context.insert(state);
        auto client = StoredClient::init(QStringLiteral("Acme"), std::nullopt, QUuid::createUuid());
        auto site = project(QStringLiteral("Site"), client);
        auto build = task(QStringLiteral("Build"), site);
        context.insert(StoredFavorite::init(QUuid::createUuid(), build));
        auto work = entry(QStringLiteral("2024-03-04"), "2024-03-04T09:00:00Z", 60, site, build);
        context.insert(StoredBreak::init(QUuid::createUuid(), QStringLiteral("2024-03-04"), later, later, std::nullopt,
                                         BreakKind::lunch));
        context.insert(StoredDayOff::init(QUuid::createUuid(), QStringLiteral("2024-03-05"), std::nullopt));
        auto link =
            StoredHarvestRecordLink::init(profile, HarvestRecordKind::entry, work->id(), 5, std::nullopt, false, true);
        context.insert(link);
        context.insert(StoredTevraSyncRecord::init(profile, SyncRecordKind::entry, work->id(), 3, false, false));
        context.insert(StoredTevraPendingReference::init(profile, SyncRecordKind::entry, work->id(),
                                                         QStringLiteral("projectId"), QUuid::createUuid()));
        // Sent change, change base and kept record take this same id, which stands for the work
        // entry in this profile.
        const QString rowID = StoredTevraSyncRecord::makeID(profile, SyncRecordKind::entry, work->id());
        context.insert(StoredTevraSentChange::init(rowID, profile, QStringLiteral("{}")));
        context.insert(StoredTevraOwnCreate::init(
            StoredTevraSyncRecord::makeID(profile, SyncRecordKind::project, site->id()), profile, 4));
        context.insert(StoredTevraChangeBase::init(rowID, profile, QStringLiteral("{}")));
        context.insert(StoredTevraKeptRecord::init(rowID, profile));
        context.insert(StoredTevraDeletedProject::init(profile, QUuid::createUuid()));
        context.insert(StoredTevraTaskDeletedWithProject::init(profile, build->id(), site->id()));
        context.insert(StoredTevraTaskKeptValues::init(profile, build->id()));
        context.insert(StoredTevraEntryClearedWithProject::init(profile, work->id(), site->id()));
        context.insert(StoredTevraConfirmedDeletion::init(
            StoredTevraSyncRecord::makeID(profile, SyncRecordKind::client, QUuid::createUuid()), profile, 6));
        // enqueue is given the context, as are archive, archiveReplacedChange and record below, so
        // their results are not inserted here.
        StoredHarvestPendingDay::enqueue(context, profile, QStringLiteral("2024-03-04"));
        context.insert(StoredHarvestDurationEntry::init(profile, 9, {}));
        StoredRecoverableEntry::archive(*work, *link, EntryRecoveryReason::duplicateRepair, context, later);
        StoredRecoverableEntry::archiveReplacedChange(*work, profile, context, later);
        StoredHarvestUndoneChange::record(context, profile, HarvestUndoneChangeKind::editReplaced, work->id(),
                                          QStringLiteral("the entry"), QStringLiteral("Approved"), later);
        context.save();
    }

    // Takes the types from the schema instead of a list of its own, so a new record type is
    // compared without a change here.
    QMap<QString, qint64> counts(StoreContext &other)
    {
        QMap<QString, qint64> result;
        for (const RecordDescriptor *type : container->schema().types)
            result.insert(type->name, other.fetchCount(*type, FetchDescriptor()));
        return result;
    }
};

} // namespace

class StoreWideOperationsTest : public QObject
{
    Q_OBJECT

private slots:
    void stampingTouchesChangedTimestampedRecordsOnly()
    {
        FullStore s;
        auto task = s.context.fetch<StoredTask>().front();
        auto favorite = s.context.fetch<StoredFavorite>().front();
        auto dayOff = s.context.fetch<StoredDayOff>().front();
        const QDateTime taskBefore = task->updatedAt();
        task->setName(QStringLiteral("Renamed"));
        favorite->setCreatedAt(later);
        s.settings->setWorkDaysPerWeek(4);
        // Changed and then deleted, the day off must count as deleted and get no stamp.
        dayOff->setSecondsOff(100);
        s.context.deleteRecord(dayOff);
        auto inserted = StoredClient::init(QStringLiteral("New"), std::nullopt, QUuid::createUuid());
        s.context.insert(inserted);
        // A new record keeps the time from its creation, both through the stamping and through the
        // save below.
        const QDateTime insertedBefore = inserted->updatedAt();

        const QDateTime now = later.addDays(1);
        stampUpdatedTimestamps(s.context, now);
        QVERIFY(taskBefore != now);
        QCOMPARE(task->updatedAt(), now);
        QCOMPARE(inserted->updatedAt(), insertedBefore);
        QVERIFY(dayOff->updatedAt() != now);
        s.context.save();
        QCOMPARE(inserted->updatedAt(), insertedBefore);
        QCOMPARE(s.context.fetch<StoredTask>().front()->updatedAt(), now);
    }

    // Settings and a favorite do not count as data, but a day off does, even before it is saved.
    // The :: is needed because the slot of the same name hides the free function inside the class.
    void storeHasData()
    {
        StoreFixture f;
        f.context.insert(StoredProfileSettings::init(QUuid::createUuid()));
        f.context.insert(StoredFavorite::init(QUuid::createUuid(), nullptr));
        f.context.save();
        QVERIFY(!::storeHasData(f.context));
        f.context.insert(StoredDayOff::init(QUuid::createUuid(), QStringLiteral("2024-03-05"), 3600));
        QVERIFY(::storeHasData(f.context));
    }

    // If a table cannot be counted, the answer is true, so a broken store does not pass for an
    // empty one. The check before the DROP shows that the failure alone changes the answer.
    void aFailedCountCountsAsData()
    {
        StoreFixture f;
        QVERIFY(!::storeHasData(f.context));
        QVERIFY(QSqlQuery(f.container->database()).exec(QStringLiteral("DROP TABLE \"StoredClient\"")));
        QVERIFY(::storeHasData(f.context));
    }

    void deleteAllStoreDataKeepsSettingsAndConnection()
    {
        FullStore s;
        deleteAllStoreData(s.context);
        QVERIFY(!s.context.hasChanges());
        QVERIFY(!::storeHasData(s.context));
        // A context of its own reads what the wipe has saved, not what s.context holds in memory.
        auto readOnly = s.container->makeReadOnlyContext();
        const auto counts = s.counts(*readOnly);
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            const bool kept = it.key() == QLatin1String("StoredProfileSettings")
                              || it.key() == QLatin1String("StoredHarvestSyncState");
            QCOMPARE(it.value(), kept ? 1 : 0);
        }
        auto settings = readOnly->fetch<StoredProfileSettings>().front();
        QCOMPARE(settings->weeklyGoalHours(), 40.0);
        auto state = readOnly->fetch<StoredHarvestSyncState>().front();
        QCOMPARE(state->accountID(), qint64(11));
        QCOMPARE(state->userName(), QStringLiteral("User"));
        QCOMPARE(state->timeTrackingMode(),
                 std::optional<HarvestTimeTrackingMode>(HarvestTimeTrackingMode::timestamps));
        // The connection stays but its sync progress goes, so the three times set in FullStore are
        // now absent.
        QCOMPARE(state->lastFullScanAt(), std::nullopt);
        QCOMPARE(state->lastIncrementalSyncAt(), std::nullopt);
        QCOMPARE(state->lastRemoteEntryUpdatedAt(), std::nullopt);
    }

    void deleteAllStoreDataOnAnEmptyStore()
    {
        StoreFixture f;
        deleteAllStoreData(f.context);
        QVERIFY(!f.context.hasChanges());
    }

    // The two rows stop the wipe at different stages. RAISE(ABORT) in SQLite undoes just the
    // failing statement and leaves the transaction open, so deletes made earlier in the same
    // transaction have to be rolled back separately. The trigger fires per deleted row and
    // therefore needs the client that FullStore inserts.
    void failedWipeLeavesTheStoreAsItWas_data()
    {
        QTest::addColumn<QString>("sabotage");
        // A fetch in the middle of the wipe fails (after links, entries … were deleted in memory).
        QTest::newRow("fetch fails") << "ALTER TABLE \"StoredDayOff\" RENAME TO \"Gone\"";
        // The final save fails.
        QTest::newRow("save fails")
            << "CREATE TRIGGER refuse BEFORE DELETE ON \"StoredClient\" BEGIN SELECT RAISE(ABORT, 'no'); END";
    }
    void failedWipeLeavesTheStoreAsItWas()
    {
        QFETCH(QString, sabotage);
        FullStore s;
        auto entry = s.context.fetch<StoredEntry>().front();
        // Counted before the sabotage, because the renamed table cannot be counted afterwards.
        auto before = s.counts(s.context);
        QVERIFY(QSqlQuery(s.container->database()).exec(sabotage));
        QVERIFY_THROWS_EXCEPTION(StoreError, deleteAllStoreData(s.context));

        // The records in memory must be restored as well: the entry is not marked deleted, has its
        // project, and the sync state has its time back.
        QVERIFY(!s.context.hasChanges());
        QVERIFY(!entry->isDeleted());
        QVERIFY(entry->project());
        QCOMPARE(s.state->lastFullScanAt(), std::optional<QDateTime>(later));
        // A later unrelated save commits no partial wipe.
        s.settings->setWorkDaysPerWeek(3);
        s.context.save();
        auto readOnly = s.container->makeReadOnlyContext();
        for (const RecordDescriptor *type : s.container->schema().types) {
            // The rename is still in effect here, so this table cannot be counted; the row with
            // the trigger covers it.
            if (type->name == QLatin1String("StoredDayOff") && sabotage.startsWith(QLatin1String("ALTER")))
                continue;
            QCOMPARE(readOnly->fetchCount(*type, FetchDescriptor()), before.value(type->name));
            // Without this check, a type missing from FullStore would pass as 0 equal to 0.
            QVERIFY2(before.value(type->name) > 0, qPrintable(type->name));
        }
    }
};

TICKWELL_TEST(StoreWideOperationsTest)
#include "StoreWideOperationsTest.moc"
