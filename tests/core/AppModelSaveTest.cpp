/*
 * Runs saves through an AppModel on a fixture store and checks what each one leaves behind: update
 * stamps, the set of records reported to the sync provider, the sync request, the refreshed
 * caches, the service counters, and the message and log text of a failure. A typical test fixes
 * the clock, builds records, commits them as the stored baseline, changes something and then
 * saves. The fixture's commit makes no report to the provider, so recordedChanges holds only what
 * the model's own save sent. Failures come from the provider, from commitPersistOverride, from SQL
 * run on the open database, or from a duplicate id.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "LogCapture.h"
#include "TestRegistry.h"
#include "model/StoredClient.h"
#include "model/StoredFavorite.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContainer.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

// QTest::addColumn and QFETCH need the type known to Qt's meta-type system, and the macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<SyncFeatureSupport>)

namespace {

// Each test starts its clock here, so a record's time reads as an offset: addSecs(-3600) is 08:00
// UTC.
const QDateTime morning = QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC);

// The result is dereferenced unchecked, so pass only records that have a reference; the callers
// here pass projects and entries.
SyncRecordReference referenceOf(const Record &record)
{
    return *SyncRecordReference::of(record);
}

} // namespace

// The clock is declared before the fixture in each test, so the fixed time already holds while the
// fixture is built and still holds while it is torn down. Nothing is shared between tests.
class AppModelSaveTest : public QObject
{
    Q_OBJECT

private slots:
    void stampsChangedRecordsOnly()
    {
        FixedClock clock(morning);
        AppModelFixture f;
        auto project = f.project(QStringLiteral("Acme"));
        auto changed = f.entry(morning.addSecs(-7200), 1800, project);
        f.commit();

        clock.set(morning.addSecs(600));
        // This is 09:10, the time of the edit; the save itself runs at 09:15.
        const QDateTime saveTime = AppClock::now();
        changed->setNotes(QStringLiteral("edited"));
        auto inserted = f.entry(morning.addSecs(-3600), 900);
        const QDateTime insertedStamp = inserted->updatedAt();
        // Moving the clock once more separates the two possible stamps: 09:15 proves the stamp is
        // set by the save, where 09:10 would mean it came from setNotes.
        clock.set(morning.addSecs(900));
        QVERIFY(f.model.save());

        QCOMPARE(changed->updatedAt(), AppClock::now());
        QCOMPARE(project->updatedAt(), morning);
        // An inserted record keeps the stamp it was created with; the save restamps only records
        // that were already stored and have changed.
        QCOMPARE(inserted->updatedAt(), insertedStamp);
        QVERIFY(saveTime < AppClock::now());
        QVERIFY(!f.context().hasChanges());
    }

    void reportsInsertedAndChangedRecordsOfSyncedKinds()
    {
        FixedClock clock(morning);
        AppModelFixture f;
        auto project = f.project(QStringLiteral("Acme"));
        auto task = f.task(QStringLiteral("Build"), project);
        f.commit();

        project->setName(QStringLiteral("Acme Ltd"));
        auto entry = f.entry(morning, 600, project, task);
        f.context().insert(StoredFavorite::init(QUuid::createUuid(), task));
        QVERIFY(f.model.save());

        QCOMPARE(f.provider().recordedChanges.size(), 1);
        // The task is left out because nothing on it changed, and the favourite because its kind
        // is not reported, although it was inserted in the same save.
        const QSet<SyncRecordReference> expected{referenceOf(*project), referenceOf(*entry)};
        QCOMPARE(f.provider().recordedChanges.front(), expected);
    }

    void insertAndDeleteInOneSaveReportsNothing()
    {
        FixedClock clock(morning);
        AppModelFixture f;
        auto entry = f.entry(morning, 600);
        f.context().deleteRecord(entry);
        QVERIFY(f.model.save());

        // The provider is still called once, with an empty set: a save that has nothing to report
        // does not skip the call.
        QCOMPARE(f.provider().recordedChanges.size(), 1);
        QVERIFY(f.provider().recordedChanges.front().isEmpty());
        QCOMPARE(f.provider().count(QStringLiteral("scheduleSync")), 0);
    }

    void deletedRecordsAreNotReportedAsChanged()
    {
        FixedClock clock(morning);
        AppModelFixture f;
        // With every feature syncing both ways, the changed entry is enough to request the one
        // sync counted at the end.
        f.provider().supportValue = SyncSupport::make(SyncFeatureSupport::bidirectional);
        auto project = f.project(QStringLiteral("Acme"));
        auto entry = f.entry(morning, 600, project);
        f.commit();

        // Deleting the project nullifies the entry's project: the entry is changed, the project gone.
        f.context().deleteRecord(project);
        QVERIFY(f.model.save());
        const QSet<SyncRecordReference> expected{referenceOf(*entry)};
        QCOMPARE(f.provider().recordedChanges.front(), expected);
        QCOMPARE(f.provider().count(QStringLiteral("scheduleSync")), 1);
    }

    void failingRecordChangeRollsBackAndRefreshesNothing()
    {
        FixedClock clock(morning);
        AppModelFixture f;
        auto entry = f.entry(morning.addSecs(-3600), 600);
        f.commit();
        // Fills the caches with the stored entry, so a size of 1 after the failure shows that the
        // second, unsaved entry never reached them.
        f.model.reloadFromStore();
        f.model.setErrorMessage(QStringLiteral("an earlier message"));
        // Both counters are read after the reload, so the comparison below covers only what the
        // failing save does.
        const int clockStarts = f.services.clockStarts;
        const int reschedules = f.services.reschedules;
        QSignalSpy today(&f.model.caches(), &StoreCaches::todayEntriesChanged);
        QSignalSpy weeks(&f.model.caches(), &StoreCaches::weeksChanged);

        // Sync would be requested for these changes, so its absence below comes from the failure
        // and not from the support.
        f.provider().supportValue = SyncSupport::make(SyncFeatureSupport::bidirectional);
        f.provider().failNextRecordChange = QStringLiteral("the provider refused");
        entry->setNotes(QStringLiteral("lost"));
        f.entry(morning, 300);
        LogCapture log;
        QVERIFY(!f.model.save());

        // The new message replaces the earlier one and carries the provider's text inside the
        // localized sentence.
        QCOMPARE(*f.model.pending().errorMessage,
                 localizedText(QStringLiteral("store.error.save"), {QStringLiteral("the provider refused")}));
        QVERIFY(log.contains(QStringLiteral("Save failed: the provider refused")));
        // The rollback reaches the object the test holds: its notes are empty again, as they were
        // when committed.
        QCOMPARE(entry->notes(), std::optional<QString>());
        QVERIFY(!f.context().hasChanges());
        QCOMPARE(f.model.caches().todayEntries().size(), size_t(1));
        QCOMPARE(today.count(), 0);
        QCOMPARE(weeks.count(), 0);
        QCOMPARE(f.services.clockStarts, clockStarts);
        QCOMPARE(f.services.reschedules, reschedules);
        QCOMPARE(f.provider().count(QStringLiteral("scheduleSync")), 0);
    }

    void failingCommitNamesTheLabelAndRestoresValues()
    {
        FixedClock clock(morning);
        AppModelFixture f;
        auto project = f.project(QStringLiteral("Acme"));
        f.commit();
        // Set after the fixture's commit and thrown during the model's save, so the failure comes
        // from the persist step and not from the provider.
        f.model.commitPersistOverride = [] { throw AppError::internal(QStringLiteral("disk full")); };

        project->setName(QStringLiteral("Renamed"));
        QVERIFY(!f.model.saveProjects());

        // saveProjects passes its own label, so the sentence takes two arguments: what was being
        // saved, then the error.
        QCOMPARE(*f.model.pending().errorMessage,
                 localizedText(QStringLiteral("store.error.save_named"),
                               {QStringLiteral("projects"), QStringLiteral("disk full")}));
        QCOMPARE(project->name(), QStringLiteral("Acme"));
        QCOMPARE(f.provider().count(QStringLiteral("scheduleSync")), 0);
    }

    // A save the store engine refuses (the disk full, the file made read-only under the
    // application) is told in the user's words; the engine's text goes to the log only.
    void aSaveTheEngineRefusesIsToldInTheUsersWords_data()
    {
        QTest::addColumn<QString>("pragma");
        QTest::addColumn<QString>("engineText");
        // SQLite does not lower this limit below the file's present size, so the file stays
        // readable but cannot grow by a page.
        QTest::newRow("disk full") << QStringLiteral("PRAGMA max_page_count=1")
                                   << QStringLiteral("database or disk is full");
        QTest::newRow("file read-only") << QStringLiteral("PRAGMA query_only=ON")
                                        << QStringLiteral("attempt to write a readonly database");
        // A statement the save needs for the first time cannot even be prepared.
        QTest::newRow("table gone") << QStringLiteral("ALTER TABLE \"StoredClient\" RENAME TO \"Gone\"")
                                    << QStringLiteral("no such table");
    }
    void aSaveTheEngineRefusesIsToldInTheUsersWords()
    {
        QFETCH(QString, pragma);
        QFETCH(QString, engineText);
        FixedClock clock(morning);
        AppModelFixture f;
        f.entry(morning.addSecs(-3600), 600);
        f.commit();
        QVERIFY(QSqlQuery(f.model.store().container().database()).exec(pragma));
        // Two hundred rows are more than the free space in the existing pages is meant to take, so
        // the save has to ask for new ones and meets the page limit.
        for (int i = 0; i < 200; ++i)
            f.entry(morning.addSecs(i), 60);
        // The client makes the save write to StoredClient, the table that the last row renames
        // away.
        f.context().insert(StoredClient::init(QStringLiteral("Acme"), std::nullopt, QUuid::createUuid()));
        LogCapture log;
        QVERIFY(!f.model.save());

        QVERIFY(log.contains(engineText));
        QVERIFY(f.model.pending().errorMessage);
        QVERIFY2(!f.model.pending().errorMessage->contains(engineText), qPrintable(*f.model.pending().errorMessage));
        // Table and type names such as StoredClient begin with this word, so none of them may show
        // up in the message.
        QVERIFY2(!f.model.pending().errorMessage->contains(QStringLiteral("Stored")),
                 qPrintable(*f.model.pending().errorMessage));
    }

    // A save that adds a record under the id of one already stored is told in the user's words,
    // and saves nothing of it; the store's text goes to the log.
    void aSaveAddingWhatIsStoredAlreadyIsToldInTheUsersWords()
    {
        FixedClock clock(morning);
        AppModelFixture f;
        const auto stored = f.entry(morning.addSecs(-3600), 600);
        f.commit();
        // Same id as the stored entry but a separate object with other values, so the save sees an
        // insert and not an edit.
        f.context().insert(StoredEntry::initDuration(stored->id(), QStringLiteral("2026-03-09"), 60));
        LogCapture log;
        QVERIFY(!f.model.save());

        QVERIFY(log.contains(QStringLiteral("whose id is already stored")));
        // Two localized texts are nested: the reason is translated first and then placed in the
        // general save sentence.
        QCOMPARE(f.model.pending().errorMessage,
                 std::optional(localizedText(QStringLiteral("store.error.save"),
                                             {localizedText(QStringLiteral("store.error.in_use.already_stored"))})));
        QVERIFY2(!f.model.pending().errorMessage->contains(QStringLiteral("StoredEntry")),
                 qPrintable(*f.model.pending().errorMessage));
        // The refused duplicate is gone from the context as well, leaving the entry stored first.
        QCOMPARE(f.context().fetchCount<StoredEntry>(), 1);
    }

    void schedulesSyncOnlyForBidirectionalFeatures_data()
    {
        QTest::addColumn<std::optional<SyncFeatureSupport>>("entrySupport");
        QTest::addColumn<bool>("schedules");
        QTest::newRow("bidirectional") << std::optional(SyncFeatureSupport::bidirectional) << true;
        QTest::newRow("pull only") << std::optional(SyncFeatureSupport::pullOnly) << false;
        QTest::newRow("local only") << std::optional(SyncFeatureSupport::localOnly) << false;
        // A feature with no value at all counts as one that does not sync both ways.
        QTest::newRow("absent") << std::optional<SyncFeatureSupport>() << false;
    }

    void schedulesSyncOnlyForBidirectionalFeatures()
    {
        QFETCH(std::optional<SyncFeatureSupport>, entrySupport);
        QFETCH(bool, schedules);
        FixedClock clock(morning);
        AppModelFixture f;
        // Every other feature syncs both ways, so only the entry's own feature decides.
        SyncSupport support = SyncSupport::make(SyncFeatureSupport::bidirectional);
        if (entrySupport)
            support.values[ProfileFeature::timeEntries] = *entrySupport;
        else
            support.values.remove(ProfileFeature::timeEntries);
        f.provider().supportValue = support;

        auto entry = f.entry(morning, 600);
        QVERIFY(f.model.save());

        QCOMPARE(f.provider().count(QStringLiteral("scheduleSync")), schedules ? 1 : 0);
        // The change is reported whatever the support.
        QCOMPARE(f.provider().recordedChanges.front(), QSet<SyncRecordReference>{referenceOf(*entry)});
    }

    void favouriteOnlySaveReportsEmptySetAndNoSync()
    {
        FixedClock clock(morning);
        AppModelFixture f;
        // Support is on for every feature, so the missing sync request is due to the favourite
        // alone.
        f.provider().supportValue = SyncSupport::make(SyncFeatureSupport::bidirectional);
        auto project = f.project(QStringLiteral("Acme"));
        auto task = f.task(QStringLiteral("Build"), project);
        f.commit();

        f.context().insert(StoredFavorite::init(QUuid::createUuid(), task));
        QVERIFY(f.model.save());
        QVERIFY(f.provider().recordedChanges.front().isEmpty());
        QCOMPARE(f.provider().count(QStringLiteral("scheduleSync")), 0);
    }

    void saveRefreshesEntriesAndStartsClock()
    {
        FixedClock clock(morning);
        AppModelFixture f;
        const int clockStarts = f.services.clockStarts;
        auto running = f.running(morning.addSecs(-600));
        QVERIFY(f.model.save());

        QCOMPARE(f.model.caches().runningEntry(), running);
        QCOMPARE(f.model.caches().todayEntries().size(), size_t(1));
        QCOMPARE(f.model.weekData(f.model.currentWeek()).entries.size(), size_t(1));
        // Clock starts are compared with a baseline but reschedules with a plain 1, so building
        // the fixture must not reschedule anything.
        QCOMPARE(f.services.clockStarts, clockStarts + 1);
        QCOMPARE(f.services.reschedules, 1);
        QVERIFY(f.services.pulseActive);
    }

    void catalogueSavesReloadOnlyTheirCache()
    {
        FixedClock clock(morning);
        AppModelFixture f;
        auto project = f.project(QStringLiteral("Acme"));
        f.entry(morning, 600, project);
        QVERIFY(f.model.saveProjects());

        QCOMPARE(f.model.caches().projects().size(), size_t(1));
        // Entries wait for a save that refreshes them.
        QVERIFY(f.model.caches().todayEntries().empty());
        QVERIFY(f.model.caches().clients().empty());
        // Starting the clock goes with the entry refresh, which saveProjects leaves out; the
        // reschedule happens after either kind of save.
        QCOMPARE(f.services.clockStarts, 0);
        QCOMPARE(f.services.reschedules, 1);
    }

    void withoutSyncModelSavesAndRequestsNothing()
    {
        FixedClock clock(morning);
        AppModelFixture f;
        f.model.setSync(nullptr);
        QVERIFY(!f.model.hasSyncRelevantChanges());
        f.entry(morning, 600);
        QVERIFY(f.model.save());
        // No call of any kind reaches the provider, yet the save succeeds and the caches refresh
        // as usual.
        QVERIFY(f.provider().calls.isEmpty());
        QCOMPARE(f.model.caches().todayEntries().size(), size_t(1));
    }
};

// The moc include has to follow because the Q_OBJECT class is defined in this source file and not
// in a header.
TICKWELL_TEST(AppModelSaveTest)
#include "AppModelSaveTest.moc"
