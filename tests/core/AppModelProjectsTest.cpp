/*
 * Checks how the app model finds, orders, adds and deletes projects and tasks, and what it tells
 * the sync provider and the user along the way. A test fills the fixture's context, commits, calls
 * the model and then compares the store, the caches and the calls recorded by the fake provider.
 * Read failures are provoked by renaming a table and write failures by replacing the persist step.
 * Records put straight into the context reach the caches only after a reload, so several tests
 * reload before they look.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "model/StoredClient.h"
#include "model/StoredFavorite.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContainer.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// Times in these tests are set relative to this moment, and the fixed clock returns it, so time
// stamps can be compared exactly.
const QDateTime noon = QDateTime(QDate(2026, 3, 20), QTime(12, 0), Qt::UTC);

// Makes every later read of the record type's table fail.
void breakTable(AppModelFixture &f, const QString &table)
{
    // Runs on the context's own database, so its next query for the old name finds no table:
    // "StoredEntry" becomes "StoredEntryGone". Call it after the commit, since the records have to
    // be written while the table is still there.
    QSqlQuery query(f.context().container().database());
    QVERIFY(query.exec(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%1Gone\"").arg(table)));
}

// Keeps the order given, so a comparison with a list of names checks the sorting too.
QStringList names(const std::vector<std::shared_ptr<StoredProject>> &projects)
{
    QStringList list;
    for (const auto &project : projects)
        list << project->name();
    return list;
}

// "A 10 09:00": an entry of project A on 10 March started at 09:00 UTC; "A 10 -": a duration-only one.
void addEntry(AppModelFixture &f, const QString &line, const QHash<QString, std::shared_ptr<StoredProject>> &projects)
{
    const QStringList fields = line.split(QLatin1Char(' '));
    // The day is pasted in as text, so it needs two digits: "08" gives 2026-03-08.
    const QString day = QStringLiteral("2026-03-%1").arg(fields[1]);
    std::shared_ptr<StoredEntry> entry;
    if (fields[2] == QLatin1String("-")) {
        // Half an hour with no start time, which is what the ordering has to place below timed
        // entries of the same day.
        entry = StoredEntry::initDuration(QUuid::createUuid(), day, 1800);
    } else {
        // "A 10 09:00" becomes an entry from 09:00 to 09:30 UTC on 10 March.
        const QDateTime start(QDate::fromString(day, Qt::ISODate), QTime::fromString(fields[2]), Qt::UTC);
        entry = StoredEntry::init(QUuid::createUuid(), day, start, start.addSecs(1800));
    }
    // A name that is not in the hash yields a null pointer and so an entry without a project. The
    // caller must therefore create the projects first.
    entry->setProject(projects.value(fields[0]));
    // Only inserted here. The caller commits once after adding its entries.
    f.context().insert(entry);
}

SyncRecordReference reference(SyncRecordKind kind, const QUuid &id)
{
    return SyncRecordReference{kind, id};
}

} // namespace

// Looking projects up, their two list orders, and creating and deleting projects and tasks.
class AppModelProjectsTest : public QObject
{
    Q_OBJECT

private slots:
    void projectByIDLooksInTheCacheThenTheStore()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        auto active = f.project(QStringLiteral("Active"));
        auto inactive = f.project(QStringLiteral("Dormant"), false);
        f.commit();
        f.model.caches().reloadProjects();
        // The baseline for the checks below, taken after the cache was loaded so that loading it
        // is not counted.
        const quint64 fetches = f.context().fetchesMade();

        QCOMPARE(f.model.projectByID(std::nullopt), nullptr);
        QCOMPARE(f.model.projectByID(active->id()), active);
        // Neither the missing id nor the cached project may cost a query.
        QCOMPARE(f.context().fetchesMade(), fetches);
        // Inactive projects are not cached: one look-up in the store.
        QCOMPARE(f.model.projectByID(inactive->id()), inactive);
        QCOMPARE(f.context().fetchesMade(), fetches + 1);
        // An id known to neither the cache nor the store gives null, not an error.
        QCOMPARE(f.model.projectByID(QUuid::createUuid()), nullptr);

        breakTable(f, QStringLiteral("StoredProject"));
        // A failed read also looks like "not found" here. Callers that must tell the two apart
        // cannot learn it from projectByID, whereas fetchProjectsByName throws.
        QCOMPARE(f.model.projectByID(inactive->id()), nullptr);
    }

    void fetchProjectsByNameListsAllInNaturalOrder()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        f.project(QStringLiteral("Task 10"));
        f.project(QStringLiteral("beta"), false);
        f.project(QStringLiteral("Task 9"));
        f.project(QStringLiteral("Alpha"));
        f.commit();
        // Digits are compared as numbers, so "Task 9" comes before "Task 10", and case is ignored,
        // or "beta" would come last. The inactive "beta" is listed too, though the cache would
        // leave it out.
        QCOMPARE(names(f.model.fetchProjectsByName()),
                 QStringList({QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Task 9"),
                              QStringLiteral("Task 10")}));

        breakTable(f, QStringLiteral("StoredProject"));
        QVERIFY_THROWS_EXCEPTION(AppError, f.model.fetchProjectsByName());
    }

    void projectUsage_data()
    {
        // The projects are passed to projectUsage in the order of this column, mostly the reverse
        // of the expected order, so that an unsorted result would be noticed. The entries are
        // written in addEntry's short form.
        QTest::addColumn<QStringList>("projects");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("expected");
        const QStringList ab{QStringLiteral("A"), QStringLiteral("B")};
        QTest::newRow("same day: later start first")
            << ab << QStringList{QStringLiteral("A 10 09:00"), QStringLiteral("B 10 11:00")}
            << QStringList{QStringLiteral("B"), QStringLiteral("A")};
        // Even a start as early as 06:00 outranks an entry of that day that has no start.
        QTest::newRow("same day: duration-only below timed")
            << ab << QStringList{QStringLiteral("A 10 -"), QStringLiteral("B 10 06:00")}
            << QStringList{QStringLiteral("B"), QStringLiteral("A")};
        // The day decides before the hour: B's 06:00 on the 11th is later than A's 23:00 on the
        // 10th.
        QTest::newRow("later day before later start")
            << ab << QStringList{QStringLiteral("A 10 23:00"), QStringLiteral("B 11 06:00")}
            << QStringList{QStringLiteral("B"), QStringLiteral("A")};
        // A's entries are on the 8th, 12th and 9th, and the 12th beats B's 11th. Neither the first
        // nor the last one added would give this result.
        QTest::newRow("the latest of a project's entries counts")
            << ab
            << QStringList{QStringLiteral("A 08 09:00"), QStringLiteral("B 11 09:00"), QStringLiteral("A 12 07:00"),
                           QStringLiteral("A 09 10:00")}
            << QStringList{QStringLiteral("A"), QStringLiteral("B")};
        // C has just one duration-only entry on the 1st and still precedes the unused projects.
        // The rest follow as A, b, B2, while an order that minds case would put B2 before b.
        QTest::newRow("unused after used, by name without regard to case")
            << QStringList{QStringLiteral("b"), QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B2")}
            << QStringList{QStringLiteral("C 01 -")}
            << QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("B2")};
        // Both were last used at the same moment, so the name decides. With case respected, the
        // capital B would come first.
        QTest::newRow("equal usages by name without regard to case")
            << QStringList{QStringLiteral("B"), QStringLiteral("a")}
            << QStringList{QStringLiteral("B 10 09:00"), QStringLiteral("a 10 09:00")}
            << QStringList{QStringLiteral("a"), QStringLiteral("B")};
        QTest::newRow("equal duration-only usages by name")
            << QStringList{QStringLiteral("b"), QStringLiteral("A")}
            << QStringList{QStringLiteral("b 10 -"), QStringLiteral("A 10 -")}
            << QStringList{QStringLiteral("A"), QStringLiteral("b")};
        // Z has the latest entry but is not among the projects passed in, so it neither appears in
        // the result nor affects the order of B and A.
        QTest::newRow("entries of projects not asked about do not count")
            << ab << QStringList{QStringLiteral("Z 15 09:00"), QStringLiteral("B 01 09:00")}
            << QStringList{QStringLiteral("B"), QStringLiteral("A")};
    }

    void projectUsage()
    {
        QFETCH(QStringList, projects);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, expected);
        FixedClock clock(noon);
        AppModelFixture f;
        QHash<QString, std::shared_ptr<StoredProject>> byName;
        // Kept apart from the hash because a QHash has no dependable order, and the order of the
        // input is part of the case.
        std::vector<std::shared_ptr<StoredProject>> given;
        for (const QString &name : projects) {
            byName.insert(name, f.project(name));
            given.push_back(byName.value(name));
        }
        // Created for every row but never passed to projectUsage, so that a row can give entries
        // to a project that was not asked about.
        byName.insert(QStringLiteral("Z"), f.project(QStringLiteral("Z")));
        for (const QString &entry : entries)
            addEntry(f, entry, byName);
        f.commit();
        QCOMPARE(names(f.model.projectUsage(given)), expected);
    }

    void projectUsageThrowsWhenEntriesCannotBeRead()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        const std::vector<std::shared_ptr<StoredProject>> given{f.project(QStringLiteral("A"))};
        f.commit();
        breakTable(f, QStringLiteral("StoredEntry"));
        QVERIFY_THROWS_EXCEPTION(AppError, f.model.projectUsage(given));
    }

    void addProjectColour_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("colour");
        // This row and the next share a colour, so the colour depends on the name without its
        // outer spaces and capitals. Names that are empty once trimmed share one fixed colour.
        QTest::newRow("plain") << QStringLiteral("acme corp") << QStringLiteral("0091FF");
        QTest::newRow("spaces and capitals") << QStringLiteral("  ACME Corp \n") << QStringLiteral("0091FF");
        QTest::newRow("empty gets the eighth colour") << QString() << QStringLiteral("8E4EC6");
        QTest::newRow("blank gets the eighth colour") << QStringLiteral("   ") << QStringLiteral("8E4EC6");
    }

    void addProjectColour()
    {
        QFETCH(QString, name);
        QFETCH(QString, colour);
        FixedClock clock(noon);
        AppModelFixture f;
        const auto added = f.model.addProject(name, nullptr, std::nullopt, true);
        QVERIFY(added);
        // Trimming serves the colour alone. The name is stored exactly as it was given, spaces and
        // line break included.
        QCOMPARE(added.value()->name(), name);
        QCOMPARE(added.value()->colorHex(), std::optional<QString>(colour));
    }

    void addProjectStoresTheArgumentsAndReloadsTheCache()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        const auto client = f.model.addClient(QStringLiteral("Acme"), std::nullopt).value();
        // Adding the client was recorded as well, so the list is emptied to make the project's
        // change the first one in it.
        f.provider().recordedChanges.clear();

        const auto active = f.model.addProject(QStringLiteral("Website"), client, QStringLiteral("W-1"), true);
        QVERIFY(active);
        QCOMPARE(active.value()->client(), client);
        QCOMPARE(active.value()->code(), std::optional<QString>(QStringLiteral("W-1")));
        QCOMPARE(active.value()->createdAt(), noon);
        QCOMPARE(active.value()->updatedAt(), noon);
        QVERIFY(!f.context().hasChanges());
        // The cache already holds the new project, without a reload by the caller.
        QCOMPARE(f.model.caches().projects(), std::vector<std::shared_ptr<StoredProject>>{active.value()});
        const QSet<SyncRecordReference> reported{reference(SyncRecordKind::project, active.value()->id())};
        // The set names the project alone: the client it points to was not changed and must not be
        // reported.
        QCOMPARE(f.provider().recordedChanges.front(), reported);

        const auto inactive = f.model.addProject(QStringLiteral("Archive"), nullptr, std::nullopt, false);
        QVERIFY(inactive && !inactive.value()->isActive());
        // The inactive project is saved but stays out of the cache, so the cache still has one
        // project while the store has two.
        QCOMPARE(f.model.caches().projects().size(), size_t(1));
        QCOMPARE(f.model.fetchProjectsByName().size(), size_t(2));
    }

    void failedSavesAreReportedAndLeaveNothing()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        auto project = f.project(QStringLiteral("Kept"));
        auto task = f.task(QStringLiteral("Kept task"), project);
        f.commit();
        f.model.caches().reloadProjects();
        // Set after the fixture's own commit, so the kept project and task are stored and only the
        // model's later saves fail.
        f.model.commitPersistOverride = [] { throw AppError::internal(QStringLiteral("disk full")); };
        // A reported outcome goes together with an error message in pending(). The refused
        // outcomes further down are for requests turned away because of a missing record.
        const Outcome notSaved = Outcome::reported(QStringLiteral("store.refusal.not_saved"));

        const auto added = f.model.addProject(QStringLiteral("Lost"), nullptr, std::nullopt, true);
        QVERIFY(!added);
        QCOMPARE(added.outcome(), notSaved);
        QCOMPARE(*f.model.pending().errorMessage,
                 localizedText(QStringLiteral("store.error.save_named"),
                               {QStringLiteral("projects"), QStringLiteral("disk full")}));
        const auto addedTask = f.model.addTask(project, QStringLiteral("Lost task"));
        QCOMPARE(addedTask.outcome(), notSaved);
        QCOMPARE(f.model.deleteTask(task), notSaved);
        QCOMPARE(f.model.deleteProject(project), notSaved);

        // After four failed saves the added records must be gone and the deleted ones back, in the
        // store, in the project's task list and in the cache alike, with nothing left over for a
        // later save to write.
        QCOMPARE(names(f.model.fetchProjectsByName()), QStringList{QStringLiteral("Kept")});
        QCOMPARE(project->tasks(), std::vector<std::shared_ptr<StoredTask>>{task});
        QCOMPARE(f.model.caches().projects(), std::vector<std::shared_ptr<StoredProject>>{project});
        QVERIFY(!f.context().hasChanges());
    }

    void entryCountCountsTheProjectsEntries()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        auto counted = f.project(QStringLiteral("Counted"));
        auto other = f.project(QStringLiteral("Other"));
        auto empty = f.project(QStringLiteral("Empty"));
        f.entry(noon.addSecs(-7200), 600, counted);
        f.entry(noon.addSecs(-3600), 600, counted);
        f.entry(noon.addSecs(-1800), 600, other);
        // An entry without a project. It must not be counted, so of the four entries only two
        // belong to "Counted".
        f.entry(noon.addSecs(-900), 600);
        f.commit();
        QCOMPARE(f.model.entryCount(*counted), 2);
        QCOMPARE(f.model.entryCount(*empty), 0);

        breakTable(f, QStringLiteral("StoredEntry"));
        // The failure is thrown and not returned as 0, which a caller could take for a project
        // without entries.
        QVERIFY_THROWS_EXCEPTION(AppError, f.model.entryCount(*counted));
    }

    void deleteProjectReportsTasksFirstAndKeepsEntries()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        auto project = f.project(QStringLiteral("Doomed"));
        auto first = f.task(QStringLiteral("First"), project);
        auto second = f.task(QStringLiteral("Second"), project);
        auto kept = f.project(QStringLiteral("Kept"));
        auto keptTask = f.task(QStringLiteral("Kept task"), kept);
        // One favourite for a task that will go and one for a task that stays, to show that only
        // the first is removed.
        f.context().insert(StoredFavorite::init(QUuid::createUuid(), first));
        auto keptFavorite = StoredFavorite::init(QUuid::createUuid(), keptTask);
        f.context().insert(keptFavorite);
        auto entry = f.entry(noon.addSecs(-3600), 600, project, first);
        f.commit();
        // Favourites and entries were inserted directly, so the caches have to be reloaded before
        // the deletion can be seen to update them.
        f.model.reloadFromStore();
        QCOMPARE(f.model.caches().favorites().size(), size_t(2));
        f.provider().calls.clear();

        QVERIFY(f.model.deleteProject(project));
        // Tasks are announced before the project that owns them, in the order they were created.
        QCOMPARE(f.provider().recordedDeletions,
                 QList<SyncRecordReference>({reference(SyncRecordKind::task, first->id()),
                                             reference(SyncRecordKind::task, second->id()),
                                             reference(SyncRecordKind::project, project->id())}));
        QCOMPARE(f.provider().calls.first(), QStringLiteral("recordDeletion"));
        // The three deletions take positions 0 to 2, so the first change may come only after the
        // last deletion has been recorded.
        QCOMPARE(f.provider().calls.indexOf(QStringLiteral("recordChange")), 3);
        QVERIFY(first->isDeleted() && second->isDeleted());
        QCOMPARE(f.context().fetch<StoredTask>(), std::vector<std::shared_ptr<StoredTask>>{keptTask});
        QCOMPARE(f.model.caches().favorites(), std::vector<std::shared_ptr<StoredFavorite>>{keptFavorite});
        QCOMPARE(f.model.caches().projects(), std::vector<std::shared_ptr<StoredProject>>{kept});
        QCOMPARE(f.context().fetch<StoredEntry>(), std::vector<std::shared_ptr<StoredEntry>>{entry});
        // The entry outlives its project and task and only loses its links to them, so the tracked
        // time is kept.
        QVERIFY(!entry->project() && !entry->task());
        QCOMPARE(f.model.caches().todayEntries(), std::vector<std::shared_ptr<StoredEntry>>{entry});
        QVERIFY(!f.context().hasChanges());

        // The pointer is still valid, but its record is gone. The model checks for this and
        // answers with a refusal, for a deletion as well as for a new task.
        QCOMPARE(f.model.deleteProject(project), Outcome::refused(QStringLiteral("store.refusal.record_missing")));
        QCOMPARE(f.model.addTask(project, QStringLiteral("Late")).outcome(),
                 Outcome::refused(QStringLiteral("store.refusal.record_missing")));
        // A null project is treated like a deleted one.
        QCOMPARE(f.model.addTask(nullptr, QStringLiteral("Nowhere")).outcome(),
                 Outcome::refused(QStringLiteral("store.refusal.record_missing")));
        // Still the three from the successful deletion, so the refused calls announced nothing.
        QCOMPARE(f.provider().recordedDeletions.size(), 3);
    }

    void deleteWithoutSyncModel()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        auto project = f.project(QStringLiteral("Doomed"));
        auto task = f.task(QStringLiteral("Task"), project);
        auto other = f.task(QStringLiteral("Other"), project);
        f.commit();
        // With no sync model set, deletions must still work and simply go unannounced. The task is
        // deleted first, so the project is then deleted with just one task left.
        f.model.setSync(nullptr);
        QVERIFY(f.model.deleteTask(task));
        QVERIFY(f.model.deleteProject(project));
        QVERIFY(f.context().fetch<StoredProject>().empty());
        QVERIFY(f.context().fetch<StoredTask>().empty());
        QVERIFY(other->isDeleted());
        QVERIFY(f.provider().recordedDeletions.isEmpty());
    }

    void deleteProjectWhoseTasksCannotBeReadChangesNothing()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        auto project = f.project(QStringLiteral("Doomed"));
        f.task(QStringLiteral("Task"), project);
        f.commit();
        // Only the task table is broken, so the project itself can still be read for the checks at
        // the end.
        breakTable(f, QStringLiteral("StoredTask"));

        // The tasks have to be read before anything is deleted or announced, and that read fails
        // here, so the whole deletion stops.
        QCOMPARE(f.model.deleteProject(project), Outcome::reported(QStringLiteral("store.refusal.not_saved")));
        QVERIFY(f.model.pending().errorMessage);
        QVERIFY(!project->isDeleted());
        QVERIFY(!f.context().hasChanges());
        // No deletion is announced that did not happen.
        QVERIFY(f.provider().recordedDeletions.isEmpty());
        QCOMPARE(names(f.model.fetchProjectsByName()), QStringList{QStringLiteral("Doomed")});
    }

    void addAndDeleteTask()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        auto project = f.project(QStringLiteral("Website"));
        f.commit();
        f.provider().recordedChanges.clear();

        const auto added = f.model.addTask(project, QStringLiteral("Design"));
        QVERIFY(added);
        const auto task = added.value();
        QCOMPARE(task->project(), project);
        QCOMPARE(project->tasks(), std::vector<std::shared_ptr<StoredTask>>{task});
        // Checks only that the task is among the changes, since the same save may report other
        // records with it.
        QVERIFY(f.provider().recordedChanges.front().contains(reference(SyncRecordKind::task, task->id())));
        QVERIFY(!f.context().hasChanges());

        auto entry = f.entry(noon.addSecs(-3600), 600, project, task);
        f.context().insert(StoredFavorite::init(QUuid::createUuid(), task));
        f.commit();
        // The favourite was put straight into the context, so the cache knows of it only after
        // this reload.
        f.model.caches().reloadFavorites();
        QCOMPARE(f.model.caches().favorites().size(), size_t(1));

        QVERIFY(f.model.deleteTask(task));
        QCOMPARE(f.provider().recordedDeletions,
                 QList<SyncRecordReference>({reference(SyncRecordKind::task, task->id())}));
        QVERIFY(project->tasks().empty());
        QVERIFY(f.model.caches().favorites().empty());
        // The entry keeps its project and loses only the task, whereas deleting the project clears
        // both links.
        QCOMPARE(entry->project(), project);
        QVERIFY(!entry->task());
        QVERIFY(!f.context().hasChanges());
        // A second deletion of the same task is refused because its record no longer exists, as it
        // is for projects.
        QCOMPARE(f.model.deleteTask(task), Outcome::refused(QStringLiteral("store.refusal.record_missing")));
    }
};

TICKWELL_TEST(AppModelProjectsTest)
#include "AppModelProjectsTest.moc"
