/*
 * Exercises store contexts against SQLite stores: what fetches return while changes are pending,
 * how deletes spread through relationships, and what a save, a failed save or a rollback leaves
 * behind. Many tests follow one path: build records with the fixture, save, change them in memory,
 * check the context, then save or roll back and check again. A read-only context from the same
 * container serves as the view of what is really stored. The later tests open store files
 * directly, because they need to close and reopen them.
 */
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "platform/store/StoreError.h"

#include <QDir>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Each slot builds its own fixture or temporary folder, so no test depends on another's records or
// on the order they run in.
class StoreContextTest : public QObject
{
    Q_OBJECT

private slots:
    // Two fetches with different predicates must return the same object while a caller holds it. A
    // second context keeps its own objects, equal in persistentId but not in address.
    void identityMapGivesOneObjectPerRecord()
    {
        StoreFixture f;
        auto work = f.project(QStringLiteral("Work"));
        f.entry(QStringLiteral("2024-03-04"), "2024-03-04T09:00:00Z", 3600, work);
        f.context.save();

        auto first = f.context.fetch<StoredEntry>();
        auto second = f.context.fetch<StoredEntry>(FetchDescriptor(field("spentDate") == "2024-03-04"));
        QCOMPARE(first.size(), size_t(1));
        QCOMPARE(second.size(), size_t(1));
        QCOMPARE(first.front().get(), second.front().get());
        QCOMPARE(first.front()->project().get(), work.get());

        auto readOnly = f.container->makeReadOnlyContext();
        auto other = readOnly->fetch<StoredEntry>();
        QCOMPARE(other.size(), size_t(1));
        QVERIFY(other.front().get() != first.front().get());
        QCOMPARE(other.front()->persistentId(), first.front()->persistentId());
        QCOMPARE(other.front()->project()->persistentId(), work->persistentId());
    }

    void recordsDroppedByCallersAreLoadedAgain()
    {
        StoreFixture f;
        // The returned pointer dies with this statement and just the id is kept, so until the save
        // the context itself must hold the pending insert.
        const QUuid id = f.entry(QStringLiteral("2024-03-04"), "2024-03-04T09:00:00Z", 60)->id();
        f.context.save();
        // Nobody holds the entry now; the next fetch reads it from the store with its saved fields.
        auto again = f.context.fetch<StoredEntry>();
        QCOMPARE(again.size(), size_t(1));
        QCOMPARE(again.front()->id(), id);
        QCOMPARE(again.front()->durationSeconds(), std::optional<qint64>(60));
    }

    // Pending work is laid over the stored rows: of the saved entries one stays, one is deleted
    // and one moves to April, and an unsaved one joins. March should then show kept and added.
    void fetchSeesUnsavedInsertsAndChangesAndHidesUnsavedDeletes()
    {
        StoreFixture f;
        auto kept = f.entry(QStringLiteral("2024-03-04"), "2024-03-04T09:00:00Z", 60);
        auto deleted = f.entry(QStringLiteral("2024-03-05"), "2024-03-05T09:00:00Z", 60);
        auto moved = f.entry(QStringLiteral("2024-03-06"), "2024-03-06T09:00:00Z", 60);
        f.context.save();

        auto added = f.entry(QStringLiteral("2024-03-05"), "2024-03-05T07:00:00Z", 60);
        f.context.deleteRecord(deleted);
        moved->setSpentDate(QStringLiteral("2024-04-01"));

        // The days are text, and ISO dates sort as text in calendar order, so a plain string range
        // covers a month.
        const FetchDescriptor march(field("spentDate") >= "2024-03-01" && field("spentDate") <= "2024-03-31",
                                    {ascending("spentDate"), ascending("startedAt")});
        auto found = f.context.fetch<StoredEntry>(march);
        QCOMPARE(found.size(), size_t(2));
        QCOMPARE(found[0].get(), kept.get());
        QCOMPARE(found[1].get(), added.get());
        QCOMPARE(f.context.fetchCount<StoredEntry>(march), qint64(2));
        // These are kept, moved and added; the pending delete is already left out.
        QCOMPARE(f.context.fetchCount<StoredEntry>(), qint64(3));

        FetchDescriptor firstOfApril(field("spentDate") >= "2024-04-01");
        QCOMPARE(f.context.fetch<StoredEntry>(firstOfApril).front().get(), moved.get());

        // Limit and offset apply to the merged, sorted list.
        FetchDescriptor page(Predicate(), {descending("spentDate")}, 2);
        // Descending, the days are 2024-04-01, 2024-03-05 and 2024-03-04; skipping one and taking
        // two leaves the last two. The count keeps to the same offset and limit: two, not three.
        page.offset = 1;
        auto paged = f.context.fetch<StoredEntry>(page);
        QCOMPARE(paged.size(), size_t(2));
        QCOMPARE(paged[0]->spentDate(), QStringLiteral("2024-03-05"));
        QCOMPARE(paged[1]->spentDate(), QStringLiteral("2024-03-04"));
        QCOMPARE(f.context.fetchCount<StoredEntry>(page), qint64(2));
    }

    void setsReportInsertedChangedAndDeleted()
    {
        StoreFixture f;
        auto a = f.entry(QStringLiteral("2024-03-04"), "2024-03-04T09:00:00Z", 60);
        auto b = f.entry(QStringLiteral("2024-03-04"), "2024-03-04T10:00:00Z", 60);
        f.context.save();
        QVERIFY(!f.context.hasChanges());

        a->setNotes(QStringLiteral("changed"));
        // A second change to the same record must not list it twice.
        a->setNotes(QStringLiteral("changed twice"));
        f.context.deleteRecord(b);
        auto c = f.entry(QStringLiteral("2024-03-05"), "2024-03-05T09:00:00Z", 60);

        QVERIFY(f.context.hasChanges());
        QCOMPARE(f.context.changedRecords().size(), size_t(1));
        QCOMPARE(f.context.changedRecords().front().get(), a.get());
        QCOMPARE(f.context.deletedRecords().size(), size_t(1));
        QCOMPARE(f.context.deletedRecords().front().get(), b.get());
        QCOMPARE(f.context.insertedRecords().size(), size_t(1));
        QCOMPARE(f.context.insertedRecords().front().get(), c.get());

        // Assigning the value a field already has is no change.
        f.context.save();
        a->setNotes(QStringLiteral("changed twice"));
        QVERIFY(!f.context.hasChanges());
    }

    void rollbackRestoresFieldsAndBothSidesOfRelationships()
    {
        StoreFixture f;
        auto first = f.project(QStringLiteral("First"));
        auto second = f.project(QStringLiteral("Second"));
        auto task = f.task(QStringLiteral("Design"), first);
        auto entry = f.entry(QStringLiteral("2024-03-04"), "2024-03-04T09:00:00Z", 60, first, task);
        f.context.save();

        // Moves the task before its old project is deleted, so that delete finds no task to take
        // along and has just the entry to unlink.
        task->setProject(second);
        task->setName(QStringLiteral("Renamed"));
        entry->setNotes(QStringLiteral("note"));
        // The other side of the relationship follows at once, without a save.
        QCOMPARE(idsOf(second->tasks()), QSet<QUuid>{task->id()});
        QVERIFY(first->tasks().empty());
        f.context.deleteRecord(first);
        QVERIFY(entry->project() == nullptr);
        auto added = f.project(QStringLiteral("Added"));

        // Undoes several layers in one go: the task's move, the changed fields, the project's
        // delete with the link it cleared, and the insert.
        f.context.rollback();

        QVERIFY(!f.context.hasChanges());
        QCOMPARE(task->project().get(), first.get());
        QCOMPARE(task->name(), QStringLiteral("Design"));
        QCOMPARE(entry->project().get(), first.get());
        QCOMPARE(entry->task().get(), task.get());
        QCOMPARE(entry->notes(), std::nullopt);
        QVERIFY(!first->isDeleted());
        // The projects' own lists are checked as well, since restoring task->project() alone would
        // leave the two sides out of step.
        QCOMPARE(idsOf(first->tasks()), QSet<QUuid>{task->id()});
        QVERIFY(second->tasks().empty());
        QCOMPARE(idsOf(first->entries()), QSet<QUuid>{entry->id()});

        // The rolled-back insert is flagged and outside any context, yet still readable.
        QVERIFY(added->isDeleted());
        QVERIFY(added->context() == nullptr);
        QCOMPARE(added->name(), QStringLiteral("Added"));
        QCOMPARE(f.context.fetchCount<StoredProject>(), qint64(2));
    }

    void deletingAProjectCascadesAndNullifies()
    {
        StoreFixture f;
        auto client = StoredClient::init(QStringLiteral("Acme"), std::nullopt, QUuid::createUuid());
        f.context.insert(client);
        auto project = f.project(QStringLiteral("Site"), client);
        auto keptProject = f.project(QStringLiteral("Other"), client);
        auto task = f.task(QStringLiteral("Build"), project);
        // The favourite hangs on the task, not on the project, so deleting the project reaches it
        // in two steps: project to task, task to favourite.
        auto favorite = StoredFavorite::init(QUuid::createUuid(), task);
        f.context.insert(favorite);
        auto onTask = f.entry(QStringLiteral("2024-03-04"), "2024-03-04T09:00:00Z", 60, project, task);
        auto onProject = f.entry(QStringLiteral("2024-03-04"), "2024-03-04T10:00:00Z", 60, project);
        auto third = f.entry(QStringLiteral("2024-03-04"), "2024-03-04T11:00:00Z", 60, project);
        f.context.save();

        f.context.deleteRecord(project);

        QVERIFY(project->isDeleted());
        QVERIFY(task->isDeleted());
        QVERIFY(favorite->isDeleted());
        // Deleted are the project, its task and the favourite. Changed are the three entries,
        // which lose their links; the client is not among them although its list of projects
        // shrinks.
        QCOMPARE(f.context.deletedRecords().size(), size_t(3));
        QCOMPARE(f.context.changedRecords().size(), size_t(3));
        for (const auto &entry : {onTask, onProject, third}) {
            QVERIFY(!entry->isDeleted());
            QVERIFY(entry->project() == nullptr);
            QVERIFY(entry->task() == nullptr);
        }
        QCOMPARE(f.context.fetchCount<StoredTask>(), qint64(0));
        QCOMPARE(f.context.fetchCount<StoredFavorite>(), qint64(0));
        // Counted before the save, so the links cleared in memory, not the stored columns, must
        // decide the match.
        QCOMPARE(f.context.fetchCount<StoredEntry>(FetchDescriptor(field("project").isNull())), qint64(3));
        f.context.save();

        // Saved as it was applied in memory, and the deleted records stay readable.
        auto readOnly = f.container->makeReadOnlyContext();
        QCOMPARE(readOnly->fetchCount<StoredEntry>(FetchDescriptor(field("project").isNull())), qint64(3));
        QCOMPARE(readOnly->fetchCount<StoredTask>(), qint64(0));
        QCOMPARE(readOnly->fetchCount<StoredProject>(), qint64(1));
        QCOMPARE(task->name(), QStringLiteral("Build"));
        QVERIFY(task->context() == nullptr);
        QCOMPARE(idsOf(client->projects()), QSet<QUuid>{keptProject->id()});
    }

    // A wipe deletes the entries before their projects: the project's delete rules must still reach
    // what is left (an entry kept, an entry inserted since) and the whole of it must roll back.
    void deletingAProjectAfterItsEntries_data()
    {
        // Two switches make four rows. keepOneEntry decides whether an undeleted stored entry is
        // left for the project's delete rules; saveFails ends the test with a rollback instead of
        // a save.
        QTest::addColumn<bool>("keepOneEntry");
        QTest::addColumn<bool>("saveFails");
        QTest::newRow("every entry deleted before") << false << false;
        QTest::newRow("one entry kept") << true << false;
        QTest::newRow("every entry deleted before, save fails") << false << true;
        QTest::newRow("one entry kept, save fails") << true << true;
    }
    void deletingAProjectAfterItsEntries()
    {
        QFETCH(bool, keepOneEntry);
        QFETCH(bool, saveFails);
        StoreFixture f;
        auto project = f.project(QStringLiteral("Site"));
        auto task = f.task(QStringLiteral("Build"), project);
        auto favorite = StoredFavorite::init(QUuid::createUuid(), task);
        f.context.insert(favorite);
        auto onTask = f.entry(QStringLiteral("2024-03-04"), "2024-03-04T09:00:00Z", 60, project, task);
        auto onProject = f.entry(QStringLiteral("2024-03-04"), "2024-03-04T10:00:00Z", 60, project);
        auto kept = f.entry(QStringLiteral("2024-03-04"), "2024-03-04T11:00:00Z", 60, project, task);
        f.context.save();

        f.context.deleteRecord(onTask);
        f.context.deleteRecord(onProject);
        if (!keepOneEntry)
            f.context.deleteRecord(kept);
        // Inserted after the deletes and not saved, so no stored row leads to it: the project's
        // delete has to find it among the pending inserts.
        auto added = f.entry(QStringLiteral("2024-03-05"), "2024-03-05T09:00:00Z", 60, project, task);
        f.context.deleteRecord(project);

        QVERIFY(task->isDeleted());
        QVERIFY(favorite->isDeleted());
        QVERIFY(added->project() == nullptr && added->task() == nullptr);
        QCOMPARE(kept->isDeleted(), !keepOneEntry);
        if (keepOneEntry)
            QVERIFY(kept->project() == nullptr && kept->task() == nullptr);
        // Deleted records keep what they pointed to.
        QCOMPARE(onTask->task().get(), task.get());
        // added is left in both cases, and kept makes two when it stays.
        const qint64 entriesLeft = keepOneEntry ? 2 : 1;
        QCOMPARE(f.context.fetchCount<StoredEntry>(), entriesLeft);
        QCOMPARE(f.context.fetch<StoredEntry>().size(), size_t(entriesLeft));
        // Nothing may match the deleted project's id: the entries still there are unlinked, and
        // those that still point to it are deleted.
        QVERIFY(f.context.fetch<StoredEntry>(FetchDescriptor(field("project") == project->id())).empty());
        QCOMPARE(f.context.fetchCount<StoredTask>(), qint64(0));

        if (saveFails) {
            // Refusing the task's delete breaks the save inside the cascade, after the deletes
            // have all been applied in memory.
            QSqlQuery(f.container->database())
                .exec(QStringLiteral(
                    "CREATE TRIGGER refuse BEFORE DELETE ON \"StoredTask\" BEGIN SELECT RAISE(ABORT, 'refused'); END"));
            QVERIFY_THROWS_EXCEPTION(StoreError, f.context.save());
            f.context.rollback();
            // Everything stored before comes back, whether it was deleted directly or by the
            // cascade; added was not stored and ends as removed.
            for (const std::shared_ptr<Record> &record :
                 std::initializer_list<std::shared_ptr<Record>>{project, task, favorite, onTask, onProject, kept})
                QCOMPARE(record->state(), Record::State::persisted);
            QCOMPARE(added->state(), Record::State::removed);
            QCOMPARE(kept->project().get(), project.get());
            QCOMPARE(kept->task().get(), task.get());
            QCOMPARE(onProject->project().get(), project.get());
            // These are onTask and kept; onProject had no task to begin with, and added is gone.
            QCOMPARE(f.context.fetch<StoredEntry>(FetchDescriptor(field("task") == task->id())).size(), size_t(2));
            QCOMPARE(f.context.fetchCount<StoredEntry>(), qint64(3));
            QCOMPARE(idsOf(project->tasks()), QSet<QUuid>{task->id()});
            return;
        }
        f.context.save();
        auto readOnly = f.container->makeReadOnlyContext();
        QCOMPARE(readOnly->fetchCount<StoredEntry>(), entriesLeft);
        QCOMPARE(readOnly->fetchCount<StoredEntry>(FetchDescriptor(field("project").isNull())), entriesLeft);
        QCOMPARE(readOnly->fetchCount<StoredTask>(), qint64(0));
        QCOMPARE(readOnly->fetchCount<StoredFavorite>(), qint64(0));
        QCOMPARE(readOnly->fetchCount<StoredProject>(), qint64(0));
        // After the save the rows are counted again: as many entries deleted as were stored before
        // is no longer all of them.
        auto later = f.project(QStringLiteral("Later"));
        auto laterEntry = f.entry(QStringLiteral("2024-03-06"), "2024-03-06T09:00:00Z", 60, later);
        std::vector<std::shared_ptr<StoredEntry>> doomed{added};
        // Together with added these two make three deletes, exactly the number of entries stored
        // at the first save. The store now holds four, or five with kept, so laterEntry survives
        // and must be unlinked.
        for (int i = 0; i < 2; ++i)
            doomed.push_back(f.entry(QStringLiteral("2024-03-07"), "2024-03-07T09:00:00Z", 60));
        f.context.save();
        for (const auto &entry : doomed)
            f.context.deleteRecord(entry);
        f.context.deleteRecord(later);
        QVERIFY(!laterEntry->isDeleted());
        QVERIFY(laterEntry->project() == nullptr);
        // This is laterEntry alone: the deleted entries do not count as changed, and kept, where
        // it exists, lost its link before.
        QCOMPARE(f.context.changedRecords().size(), size_t(1));
    }

    void deletingATaskKeepsItsEntriesOnTheProject()
    {
        StoreFixture f;
        auto project = f.project(QStringLiteral("Site"));
        auto task = f.task(QStringLiteral("Build"), project);
        auto other = f.task(QStringLiteral("Test"), project);
        auto favorite = StoredFavorite::init(QUuid::createUuid(), task);
        auto otherFavorite = StoredFavorite::init(QUuid::createUuid(), other);
        auto entry = f.entry(QStringLiteral("2024-03-04"), "2024-03-04T09:00:00Z", 60, project, task);
        f.context.save();

        // The favourites joined the store through their task.
        QCOMPARE(f.context.fetchCount<StoredFavorite>(), qint64(2));
        // The cascade reaches the task's favourite; the entry loses just its task link and stays
        // on the project, and the sibling task's favourite is untouched.
        f.context.deleteRecord(task);
        QVERIFY(favorite->isDeleted());
        QVERIFY(!otherFavorite->isDeleted());
        QCOMPARE(entry->project().get(), project.get());
        QVERIFY(entry->task() == nullptr);

        // The cascade runs from the task down: deleting a favourite leaves its task alone.
        f.context.deleteRecord(otherFavorite);
        QVERIFY(!other->isDeleted());
        QCOMPARE(idsOf(project->tasks()), QSet<QUuid>{other->id()});
    }

    void deletingAClientLeavesItsProjects()
    {
        StoreFixture f;
        // The test does not insert the client itself; the projects that point to it bring it
        // along.
        auto client = StoredClient::init(QStringLiteral("Acme"), std::nullopt, QUuid::createUuid());
        auto a = f.project(QStringLiteral("A"), client);
        auto b = f.project(QStringLiteral("B"), client);
        f.context.save();
        QCOMPARE(idsOf(client->projects()), (QSet<QUuid>{a->id(), b->id()}));
        // A client does not own its projects: its delete clears their client link, where a
        // project's delete would take its tasks along.
        f.context.deleteRecord(client);
        f.context.save();
        QVERIFY(a->client() == nullptr && b->client() == nullptr);
        QVERIFY(!a->isDeleted() && !b->isDeleted());
        QCOMPARE(f.context.fetchCount<StoredProject>(FetchDescriptor(field("client").isNull())), qint64(2));
    }

    void duplicateIdIsRejectedAtSave()
    {
        StoreFixture f;
        const QUuid id = QUuid::createUuid();
        auto original = StoredClient::init(QStringLiteral("Original"), std::nullopt, id);
        f.context.insert(original);
        f.context.save();

        auto copy = StoredClient::init(QStringLiteral("Copy"), std::nullopt, id);
        f.context.insert(copy);
        // The clash with the stored row is found at the save, not at the insert. The save throws
        // and discards the offending record, so nothing is pending any more.
        QVERIFY_THROWS_EXCEPTION(DuplicateRecordIdError, f.context.save());
        QVERIFY(!f.context.hasChanges());
        QVERIFY(copy->isDeleted());
        QVERIFY(copy->context() == nullptr);
        auto stored = f.context.fetch<StoredClient>();
        QCOMPARE(stored.size(), size_t(1));
        QCOMPARE(stored.front()->name(), QStringLiteral("Original"));

        // Twice in one save: the first insert is kept, and other changes are saved next time.
        const QUuid twice = QUuid::createUuid();
        auto first = StoredClient::init(QStringLiteral("First"), std::nullopt, twice);
        auto second = StoredClient::init(QStringLiteral("Second"), std::nullopt, twice);
        f.context.insert(first);
        f.context.insert(second);
        original->setName(QStringLiteral("Renamed"));
        // Here first and second clash with each other, with no stored row involved. The later
        // insert is dropped; first and the rename stay pending and go through with the next save.
        QVERIFY_THROWS_EXCEPTION(DuplicateRecordIdError, f.context.save());
        QVERIFY(second->isDeleted());
        QCOMPARE(f.context.insertedRecords().size(), size_t(1));
        f.context.save();
        auto readOnly = f.container->makeReadOnlyContext();
        QCOMPARE(readOnly->fetchCount<StoredClient>(FetchDescriptor(field("id") == twice)), qint64(1));
        QCOMPARE(readOnly->fetch<StoredClient>(FetchDescriptor(field("id") == id)).front()->name(),
                 QStringLiteral("Renamed"));

        // Deleting a record and inserting its id again in one save is no duplicate.
        f.context.deleteRecord(first);
        f.context.insert(StoredClient::init(QStringLiteral("Again"), std::nullopt, twice));
        f.context.save();
        // The read-only context made before this save sees the new name, so it does not have to be
        // made again.
        QCOMPARE(readOnly->fetch<StoredClient>(FetchDescriptor(field("id") == twice)).front()->name(),
                 QStringLiteral("Again"));
    }

    void readOnlyContextSeesOnlySavedState()
    {
        StoreFixture f;
        auto entry = f.entry(QStringLiteral("2024-03-04"), "2024-03-04T09:00:00Z", 60);
        // Created before the save to show both sides: it counts no entry now and one afterwards.
        auto readOnly = f.container->makeReadOnlyContext();
        QCOMPARE(readOnly->fetchCount<StoredEntry>(), qint64(0));
        f.context.save();
        // Changed after the save and left pending, so the read-only context must still report no
        // notes.
        entry->setNotes(QStringLiteral("unsaved"));
        auto seen = readOnly->fetch<StoredEntry>();
        QCOMPARE(seen.size(), size_t(1));
        QCOMPARE(seen.front()->notes(), std::nullopt);
        // Refused as soon as a record is inserted, not first at the save.
        QVERIFY_THROWS_EXCEPTION(
            StoreError, readOnly->insert(StoredClient::init(QStringLiteral("X"), std::nullopt, QUuid::createUuid())));
        QVERIFY_THROWS_EXCEPTION(StoreError, readOnly->save());
    }

    void failedSaveThrowsAndKeepsChangesPending()
    {
        StoreFixture f;
        auto entry = f.entry(QStringLiteral("2024-03-04"), "2024-03-04T09:00:00Z", 60);
        f.context.save();
        // The trigger is set after the first save and refuses updates alone, so in the next save
        // the changed entry fails while the new one by itself could be stored.
        QSqlQuery(f.container->database())
            .exec(QStringLiteral(
                "CREATE TRIGGER refuse BEFORE UPDATE ON \"StoredEntry\" BEGIN SELECT RAISE(ABORT, 'refused'); END"));

        entry->setNotes(QStringLiteral("kept"));
        auto added = f.entry(QStringLiteral("2024-03-05"), "2024-03-05T09:00:00Z", 60);
        QVERIFY_THROWS_EXCEPTION(StoreError, f.context.save());
        // Nothing is lost by the failure: the same save can be tried again once the cause is gone,
        // as the second half does.
        QVERIFY(f.context.hasChanges());
        QCOMPARE(f.context.insertedRecords().size(), size_t(1));
        QCOMPARE(f.context.changedRecords().size(), size_t(1));
        // Nothing of the failed transaction reached the store.
        auto readOnly = f.container->makeReadOnlyContext();
        // Still one: the insert belongs to the same transaction as the refused update and goes
        // back with it.
        QCOMPARE(readOnly->fetchCount<StoredEntry>(), qint64(1));

        QSqlQuery(f.container->database()).exec(QStringLiteral("DROP TRIGGER refuse"));
        f.context.save();
        QCOMPARE(readOnly->fetchCount<StoredEntry>(), qint64(2));
        QCOMPARE(readOnly->fetch<StoredEntry>(FetchDescriptor(field("id") == entry->id())).front()->notes(),
                 std::optional<QString>(QStringLiteral("kept")));
        QCOMPARE(added->state(), Record::State::persisted);
    }

    void changeSignalIsCoalesced()
    {
        StoreFixture f;
        auto entry = f.entry(QStringLiteral("2024-03-04"), "2024-03-04T09:00:00Z", 60);
        f.context.save();
        QSignalSpy spy(&f.context, &StoreContext::recordsChanged);
        // The first save happened before the spy existed, but its signal comes from the event loop
        // and would be counted with the changes below.
        QTRY_COMPARE(spy.count(), 1);
        spy.clear();
        entry->setNotes(QStringLiteral("a"));
        entry->setFromHome(true);
        entry->stop(StoreFixture::at("2024-03-04T10:00:00Z"));
        // Three changes and no signal yet: it arrives once the event loop runs again, which is how
        // one signal can stand for all three.
        QCOMPARE(spy.count(), 0);
        QTRY_COMPARE(spy.count(), 1);
        QTest::qWait(10);
        QCOMPARE(spy.count(), 1);
    }

    void fieldsSurviveReopeningAFileStore()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("profile.store"));
        const QUuid id = QUuid::createUuid();
        // This is 2024-03-04T09:00:00.123Z; the odd 123 milliseconds show whether the store rounds
        // times to seconds.
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(1709542800123, Qt::UTC);
        {
            // The block closes this container, so what is read below can only come from the file.
            StoreContainer container(tevraSchemaV3(), path);
            auto project = StoredProject::init(QUuid::createUuid(), QString(), QStringLiteral(""), nullptr, false,
                                               QStringLiteral("#A1B2C3"));
            auto entry = StoredEntry::initRunning(id, QStringLiteral("2024-03-04"), start, QStringLiteral(""), true);
            // The project is not inserted itself; it is saved because the inserted entry points to
            // it.
            entry->setProject(project);
            container.mainContext().insert(entry);
            container.mainContext().save();
        }
        StoreContainer container(tevraSchemaV3(), path);
        auto entries = container.mainContext().fetch<StoredEntry>();
        QCOMPARE(entries.size(), size_t(1));
        const auto &entry = entries.front();
        QCOMPARE(entry->id(), id);
        QCOMPARE(entry->startedAt(), std::optional<QDateTime>(start));
        // A running entry has no duration yet, and that has to come back as no value, not as 0.
        QCOMPARE(entry->durationSeconds(), std::nullopt);
        QVERIFY(entry->fromHome());
        QCOMPARE(entry->notes(), std::optional<QString>(QString()));
        QVERIFY(entry->project());
        QCOMPARE(entry->project()->code(), std::optional<QString>(QString()));
        QCOMPARE(entry->project()->colorHex(), std::optional<QString>(QStringLiteral("#A1B2C3")));
        QVERIFY(!entry->project()->isActive());

        // Asked on the container's own connection: foreign_keys is a setting of the connection,
        // not of the file, while user_version and the wal mode are kept in the file.
        QSqlQuery pragma(container.database());
        QVERIFY(pragma.exec(QStringLiteral("PRAGMA user_version")) && pragma.next());
        QCOMPARE(pragma.value(0).toInt(), 3);
        QVERIFY(pragma.exec(QStringLiteral("PRAGMA journal_mode")) && pragma.next());
        QCOMPARE(pragma.value(0).toString(), QStringLiteral("wal"));
        QVERIFY(pragma.exec(QStringLiteral("PRAGMA foreign_keys")) && pragma.next());
        QCOMPARE(pragma.value(0).toInt(), 1);
    }

    // A save writes only the columns a change touched: every change lands, a change undone before the
    // save writes nothing, and the columns left alone keep their values.
    void changedFieldsSurviveReopeningAFileStore()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("profile.store"));
        const QUuid id = QUuid::createUuid();
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(1709542800123, Qt::UTC);
        {
            StoreContainer container(tevraSchemaV3(), path);
            StoreContext &context = container.mainContext();
            auto project = StoredProject::init(QUuid::createUuid(), QStringLiteral("Site"), std::nullopt, nullptr, true,
                                               std::nullopt);
            // The duration is not passed but follows from the two times: start plus 900 seconds
            // gives the 900 checked at the end.
            auto entry = StoredEntry::init(id, QStringLiteral("2024-03-04"), start, start.addSecs(900),
                                           QStringLiteral("draft"), true);
            entry->setProject(project);
            context.insert(entry);
            context.save();

            entry->setNotes(QStringLiteral(""));
            entry->setProject(nullptr);
            entry->setFromHome(false);
            // Away and back again: the day ends as it was saved, so it must not count as a change.
            entry->setSpentDate(QStringLiteral("2024-03-05"));
            entry->setSpentDate(QStringLiteral("2024-03-04"));
            context.save();
        }
        StoreContainer container(tevraSchemaV3(), path);
        auto entries = container.mainContext().fetch<StoredEntry>();
        QCOMPARE(entries.size(), size_t(1));
        const auto &entry = entries.front();
        QCOMPARE(entry->id(), id);
        QCOMPARE(entry->notes(), std::optional<QString>(QString()));
        QVERIFY(!entry->project());
        QVERIFY(!entry->fromHome());
        QCOMPARE(entry->spentDate(), QStringLiteral("2024-03-04"));
        QCOMPARE(entry->startedAt(), std::optional<QDateTime>(start));
        QCOMPARE(entry->durationSeconds(), std::optional<qint64>(900));
        // Looks the entry up by its day instead of reading the field, which shows that the stored
        // column can still be searched by the old value.
        QCOMPARE(container.mainContext().fetchCount<StoredEntry>(FetchDescriptor(field("spentDate") == "2024-03-04")),
                 qint64(1));
    }

    // Read as it is: the records are there, a lost table fails its reads and stays lost, nothing can
    // be written, and the file and its folder are left exactly as they were.
    void aStoreReadAsItIsIsLeftAsItWas()
    {
        QTemporaryDir folder;
        // Characters that mean something in a file URI.
        const QString path = folder.filePath(QStringLiteral("profile #1?%20.store"));
        const QUuid id = QUuid::createUuid();
        {
            StoreContainer container(tevraSchemaV3(), path);
            container.mainContext().insert(
                StoredEntry::initDuration(id, QStringLiteral("2024-03-04"), 600, QStringLiteral("kept")));
            container.mainContext().save();
            // Leaves a store that is one table short of its schema while the entry saved above is
            // still there.
            QVERIFY(QSqlQuery(container.database()).exec(QStringLiteral("DROP TABLE \"StoredBreak\"")));
        }
        const auto fileBytes = [&path] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray before = fileBytes();
        // The list of names catches side files such as -wal or -shm left in the folder, which
        // comparing the store's bytes would miss.
        const QStringList filesBefore = QDir(folder.path()).entryList(QDir::Files);
        {
            StoreContainer container(tevraSchemaV3(), path, StoreContainer::Access::readExisting);
            StoreContext &context = container.mainContext();
            const auto entries = context.fetch<StoredEntry>();
            QCOMPARE(entries.size(), size_t(1));
            QCOMPARE(entries.front()->id(), id);
            // A missing table is an error, not an empty result, so lost data cannot pass for data
            // that was never there.
            QVERIFY_THROWS_EXCEPTION(StoreError, context.fetch<StoredBreak>());
            QVERIFY_THROWS_EXCEPTION(
                StoreError, context.insert(StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2024-03-05"),
                                                                     60, std::nullopt)));
            // Goes past the context straight to the connection, so the database itself must refuse
            // the write, not just the code above it.
            QVERIFY(!QSqlQuery(container.database()).exec(QStringLiteral("CREATE TABLE \"StoredBreak\" (x)")));
        }
        // Compared after the block has closed the container, since closing is another moment at
        // which SQLite may write.
        QCOMPARE(fileBytes(), before);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), filesBefore);

        const QString missing = folder.filePath(QStringLiteral("missing.store"));
        // Opening without an access mode creates a file that is not there, as the tests above rely
        // on; readExisting must throw and leave nothing behind.
        QVERIFY_THROWS_EXCEPTION(StoreError,
                                 StoreContainer(tevraSchemaV3(), missing, StoreContainer::Access::readExisting));
        QVERIFY(!QFile::exists(missing));
    }

    void storeOfANewerVersionIsRefused()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("newer.store"));
        {
            StoreContainer container(tevraSchemaV3(), path);
            // One above the 3 that this schema writes. The number lives in the file, so the next
            // opening meets it and has to refuse.
            QSqlQuery(container.database()).exec(QStringLiteral("PRAGMA user_version=4"));
        }
        QVERIFY_THROWS_EXCEPTION(StoreError, StoreContainer(tevraSchemaV3(), path));
    }

    void unreadableFileIsAnError()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("garbage.store"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // These bytes have no SQLite file header. Closing the file before the store opens it
        // flushes them out of QFile's buffer.
        file.write(QByteArray(4096, 'x'));
        file.close();
        QVERIFY_THROWS_EXCEPTION(StoreError, StoreContainer(tevraSchemaV3(), path));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file.
TICKWELL_TEST(StoreContextTest)
#include "StoreContextTest.moc"
