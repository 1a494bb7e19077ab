/*
 * Fills a fresh store with records, turns it into a backup with makeBackup and checks both the
 * returned structure and the JSON encoded from it. The tests pin the clock before they create the
 * store, and those that add records save the context before building. The flag given to makeBackup
 * decides whether clients and projects are part of the result; entries keep their references to
 * them either way. Table-driven tests cover the shapes of an entry and the failures of a fetch,
 * while the others cover ordering and the records that are left out or rewritten.
 */
#include "BackupFixtures.h"
#include "FixedClock.h"
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "backup/BackupDocumentBuilder.h"
#include "model/StoredDayOff.h"
#include "platform/AppError.h"
#include "time/DayKey.h"

#include <QJsonArray>
#include <QSqlQuery>
#include <QTest>

namespace {

// The instant every test pins its clock to. Entry times are derived from it, and its UTC day is
// the 2025-06-15 used as day key in entryMapping, so moving it means changing those literals too.
const QDateTime now(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC);

// Goes through the encoder because the structure alone doesn't show which keys an unset optional
// leaves out of the JSON.
QJsonObject encoded(const BackupIO::Backup &backup)
{
    return jsonObjectOf(BackupIO::encoder().encode(backup));
}

// One joined string makes the comparison exact: a missing key fails as much as an additional one.
// The expected strings in the data rows must therefore be in sorted order themselves.
QString sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys.join(u',');
}

// Reduces records to one text each and keeps their order, so a single comparison checks both the
// content and the sequence, and a failure names the index that differs.
template <typename T, typename F>
QStringList listOf(const QList<T> &items, F text)
{
    QStringList out;
    for (const T &item : items)
        out << text(item);
    return out;
}

} // namespace

// Qt Test calls each private slot as a test and feeds it from the slot of the same name ending in
// _data, once per row. The store is a local of the test function, so a row that drops a table
// can't disturb the next one.
class BackupDocumentBuilderTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the exact key set for one kind of entry. Unset values are omitted rather than
    // written as null: a running entry has no endedAt, and one with only a duration has neither
    // startedAt nor endedAt.
    void entryMapping_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<bool>("withProject");
        QTest::addColumn<bool>("withClient");
        QTest::addColumn<bool>("withTask");
        QTest::addColumn<bool>("withNotes");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<bool>("isRunning");

        // The running entry began two hours before the pinned time, yet its seconds are expected
        // to be 0: elapsed time isn't counted until the entry ends.
        QTest::newRow("running, bare") << "running" << false << false << false << false
                                       << "createdAt,fromHome,id,isRunning,seconds,spentDate,startedAt,updatedAt"
                                       << qint64(0) << true;
        QTest::newRow("duration only, project with client, task")
            << "duration" << true << true << true << false
            << "clientName,createdAt,fromHome,id,isRunning,projectId,projectName,seconds,spentDate,taskId,taskName,"
               "updatedAt"
            << qint64(1800) << false;
        // A project without a client gives projectId and projectName but no clientName key.
        QTest::newRow("interval, project without client, notes")
            << "interval" << true << false << false << true
            << "createdAt,endedAt,fromHome,id,isRunning,notes,projectId,projectName,seconds,spentDate,startedAt,"
               "updatedAt"
            << qint64(3600) << false;
        QTest::newRow("interval, project with client and task")
            << "interval" << true << true << true << false
            << "clientName,createdAt,endedAt,fromHome,id,isRunning,projectId,projectName,seconds,spentDate,startedAt,"
               "taskId,taskName,updatedAt"
            << qint64(3600) << false;
        QTest::newRow("running with project and task")
            << "running" << true << false << true << false
            << "createdAt,fromHome,id,isRunning,projectId,projectName,seconds,spentDate,startedAt,taskId,taskName,"
               "updatedAt"
            << qint64(0) << true;
    }
    void entryMapping()
    {
        QFETCH(QString, shape);
        QFETCH(bool, withProject);
        QFETCH(bool, withClient);
        QFETCH(bool, withTask);
        QFETCH(bool, withNotes);
        QFETCH(QString, keys);
        QFETCH(qint64, seconds);
        QFETCH(bool, isRunning);

        FixedClock clock(now);
        StoreFixture f;
        // Built from the outside in, since a project takes its client and a task its project. A
        // flag that is off passes null on, which is how the rows without a client or project come
        // about.
        const auto client = withClient ? f.client(QStringLiteral("Acme")) : nullptr;
        const auto project = withProject ? f.project(QStringLiteral("Site"), client) : nullptr;
        const auto task = withTask ? f.task(QStringLiteral("Build"), project) : nullptr;
        // 12:00 minus 7200 seconds is 10:00 UTC, so the interval shape below ends at 11:00 and
        // lasts the expected 3600 seconds.
        const QDateTime start = now.addSecs(-7200);
        const QUuid id = QUuid::createUuid();
        std::shared_ptr<StoredEntry> entry;
        if (shape == QLatin1String("running"))
            entry = StoredEntry::initRunning(id, QStringLiteral("2025-06-15"), start);
        else if (shape == QLatin1String("duration"))
            entry = StoredEntry::initDuration(id, QStringLiteral("2025-06-15"), 1800);
        else
            entry = StoredEntry::init(id, QStringLiteral("2025-06-15"), start, start.addSecs(3600));
        entry->setProject(project);
        entry->setTask(task);
        if (withNotes)
            entry->setNotes(QStringLiteral("Notes"));
        f.context.insert(entry);
        f.context.save();

        const BackupIO::Backup backup = makeBackup(f.context, true);
        // A failed comparison leaves the test function here, so first() below is not reached with
        // an empty list.
        QCOMPARE(backup.entries.size(), 1);
        const QJsonObject json = encoded(backup)[QStringLiteral("entries")].toArray().at(0).toObject();
        QCOMPARE(sortedKeys(json), keys);
        const BackupIO::Entry &written = backup.entries.first();
        QCOMPARE(written.id, std::optional(id));
        QCOMPARE(written.seconds, seconds);
        QCOMPARE(written.isRunning, isRunning);
        // The other shapes have no end to compare; the key list has already shown that theirs is
        // absent.
        if (shape == QLatin1String("interval"))
            QCOMPARE(written.endedAt, std::optional(start.addSecs(3600)));
        if (withProject)
            QCOMPARE(written.projectName, std::optional(QStringLiteral("Site")));
        if (withClient)
            QCOMPARE(written.clientName, std::optional(QStringLiteral("Acme")));
    }

    void documentStampAndEmptyLists_data()
    {
        QTest::addColumn<bool>("includes");
        QTest::newRow("with clients and projects") << true;
        QTest::newRow("without clients and projects") << false;
    }
    // Nothing is stored, so what remains is the document's own header and its empty lists.
    void documentStampAndEmptyLists()
    {
        QFETCH(bool, includes);
        FixedClock clock(now);
        StoreFixture f;
        const BackupIO::Backup backup = makeBackup(f.context, includes);
        QCOMPARE(backup.format, QStringLiteral("tevra-backup"));
        QCOMPARE(backup.version, qint64(8));
        QCOMPARE(backup.exportedAt, now);
        // Only the presence of a version is required, so the test doesn't depend on which one the
        // build carries.
        QVERIFY(backup.appVersion.has_value());
        QCOMPARE(backup.includesProjectsAndClients, includes);

        const QJsonObject json = encoded(backup);
        for (const char *key : {"entries", "breaks", "favorites", "daysOff"})
            QCOMPARE(json.value(QLatin1String(key)).toArray().size(), 0);
        // toArray() gives an empty array for a missing key as well, so contains() is what tells
        // "left out" from "included but empty".
        for (const char *key : {"clients", "projects"}) {
            QCOMPARE(json.contains(QLatin1String(key)), includes);
            QVERIFY(json.value(QLatin1String(key)).toArray().isEmpty());
        }
    }

    void entriesKeepProjectReferencesWithoutCatalogue()
    {
        FixedClock clock(now);
        StoreFixture f;
        const auto project = f.project(QStringLiteral("Site"), f.client(QStringLiteral("Acme")));
        f.entry(QStringLiteral("2025-06-15"), "2025-06-15T08:00:00Z", 600, project);
        f.context.save();
        const BackupIO::Backup backup = makeBackup(f.context, false);
        // Both lists are unset optionals here, not empty lists, which is what keeps their keys out
        // of the JSON.
        QVERIFY(!backup.clients && !backup.projects);
        QCOMPARE(backup.entries.first().projectId, std::optional(project->id()));
        QCOMPARE(backup.entries.first().clientName, std::optional(QStringLiteral("Acme")));
    }

    // Records are stored in an order other than the expected one, so a builder that merely passed
    // on the storing order would fail.
    void ordersRecords()
    {
        FixedClock clock(now);
        StoreFixture f;
        f.client(QStringLiteral("Client 10"));
        f.client(QStringLiteral("client 9"));
        f.client(QStringLiteral("Acme"));
        const auto project = f.project(QStringLiteral("Zeta"));
        f.project(QStringLiteral("alpha"));
        for (const char *name : {"beta", "Alpha", "alpha"})
            f.task(QString::fromLatin1(name), project);
        f.context.save();
        // Saved first, so the relationship order of the tasks is their storing order.
        f.entry(QStringLiteral("2025-06-02"), "2025-06-02T10:00:00Z", 60);
        f.entry(QStringLiteral("2025-05-30"), "2025-05-30T09:00:00Z", 60);
        f.entry(QStringLiteral("2025-06-02"), "2025-06-02T08:00:00Z", 60);
        // Stored as July, January, March and expected by date as January, March, July.
        for (const char *day : {"2025-07-01", "2025-01-10", "2025-03-05"})
            f.context.insert(StoredDayOff::init(QUuid::createUuid(), QString::fromLatin1(day), std::nullopt));
        for (const char *start : {"2025-06-03T12:00:00Z", "2025-06-01T12:00:00Z"}) {
            const QDateTime at = StoreFixture::at(start);
            f.context.insert(StoredBreak::init(QUuid::createUuid(), dayKey(at), at, at.addSecs(600), std::nullopt,
                                               BreakKind::lunch));
        }
        const auto tasks = project->tasks();
        // The first two tasks in storing order are beta and Alpha. Beta's favourite is created at
        // the pinned time and Alpha's a day earlier, so with the oldest first Alpha leads.
        auto newer = StoredFavorite::init(QUuid::createUuid(), tasks.at(0));
        newer->setCreatedAt(now);
        auto older = StoredFavorite::init(QUuid::createUuid(), tasks.at(1));
        older->setCreatedAt(now.addDays(-1));
        f.context.insert(newer);
        f.context.insert(older);
        f.context.save();

        const BackupIO::Backup backup = makeBackup(f.context, true);
        // Names sort without regard to case and with numbers by value: "client 9" comes before
        // "Client 10", although a plain text comparison would put the 1 before the 9.
        QCOMPARE(listOf(*backup.clients, [](const auto &c) { return c.name; }),
                 QStringList({"Acme", "client 9", "Client 10"}));
        QCOMPARE(listOf(*backup.projects, [](const auto &p) { return p.name; }), QStringList({"alpha", "Zeta"}));
        // Zeta was stored first but sorts after alpha, so its tasks are found at index 1.
        QCOMPARE(listOf(backup.projects->at(1).tasks, [](const auto &t) { return t.name; }),
                 QStringList({"Alpha", "alpha", "beta"}));
        // Dereferencing startedAt is fine because all three entries were given a start. The two of
        // 2 June were stored with 10:00 before 08:00 and must swap.
        QCOMPARE(listOf(backup.entries, [](const auto &e) { return e.startedAt->toString(Qt::ISODate); }),
                 QStringList({"2025-05-30T09:00:00Z", "2025-06-02T08:00:00Z", "2025-06-02T10:00:00Z"}));
        QCOMPARE(listOf(*backup.daysOff, [](const auto &d) { return d.date; }),
                 QStringList({"2025-01-10", "2025-03-05", "2025-07-01"}));
        QCOMPARE(listOf(*backup.breaks, [](const auto &b) { return b.startedAt.toString(Qt::ISODate); }),
                 QStringList({"2025-06-01T12:00:00Z", "2025-06-03T12:00:00Z"}));
        QCOMPARE(listOf(*backup.favorites, [](const auto &b) { return b.taskName; }), QStringList({"Alpha", "beta"}));
    }

    void leavesOutFavoriteWithoutTaskAndWritesUnknownBreakKindAsBreak()
    {
        FixedClock clock(now);
        StoreFixture f;
        const auto project = f.project(QStringLiteral("Site"), f.client(QStringLiteral("Acme")));
        const auto task = f.task(QStringLiteral("Build"), project);
        // A favourite without a task has nothing to name, so of the two stored here only the
        // second reaches the backup.
        f.context.insert(StoredFavorite::init(QUuid::createUuid(), nullptr));
        f.context.insert(StoredFavorite::init(QUuid::createUuid(), task));
        auto nap = StoredBreak::init(QUuid::createUuid(), QStringLiteral("2025-06-15"), now, now.addSecs(60),
                                     std::nullopt, BreakKind::lunch);
        // The constructor takes a BreakKind, which can't express an unknown kind, so the raw text
        // is overwritten afterwards. The backup must write "break" in its place, neither "nap" nor
        // the initial lunch.
        nap->setKindRaw(QStringLiteral("nap"));
        f.context.insert(nap);
        f.context.save();

        const BackupIO::Backup backup = makeBackup(f.context, true);
        QCOMPARE(backup.favorites->size(), 1);
        const BackupIO::Favorite &favorite = backup.favorites->first();
        QCOMPARE(favorite.taskId, task->id());
        QCOMPARE(favorite.projectId, project->id());
        QCOMPARE(favorite.clientName, std::optional(QStringLiteral("Acme")));
        QCOMPARE(backup.breaks->first().kind, std::optional(QStringLiteral("break")));
    }

    // A damaged store can hold a task whose project is gone: the backup is made without its
    // favourite, and with every other record.
    void leavesOutFavoriteWhoseTaskLostItsProject()
    {
        FixedClock clock(now);
        StoreFixture f;
        const auto project = f.project(QStringLiteral("Site"), f.client(QStringLiteral("Acme")));
        const auto task = f.task(QStringLiteral("Build"), project);
        // The null project stands for the lost one; the favourite's task itself still exists,
        // unlike in the test above.
        const auto orphan = StoredTask::init(QUuid::createUuid(), QStringLiteral("Orphan"), nullptr);
        f.context.insert(orphan);
        f.context.insert(StoredFavorite::init(QUuid::createUuid(), orphan));
        f.context.insert(StoredFavorite::init(QUuid::createUuid(), task));
        f.context.save();

        const BackupIO::Backup backup = makeBackup(f.context, true);
        QCOMPARE(listOf(*backup.favorites, [](const auto &favorite) { return favorite.taskName; }),
                 QStringList({"Build"}));
        QCOMPARE(backup.projects->size(), 1);
    }

    // A backup without clients and projects must still fail when entries, breaks, days off or
    // favourites can't be read, but it has to succeed with the client table gone, as the last row
    // shows.
    void failedFetchThrows_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("includes");
        QTest::addColumn<bool>("throws");
        QTest::newRow("entries") << "StoredEntry" << false << true;
        QTest::newRow("breaks") << "StoredBreak" << false << true;
        QTest::newRow("days off") << "StoredDayOff" << false << true;
        QTest::newRow("favourites") << "StoredFavorite" << false << true;
        QTest::newRow("clients, included") << "StoredClient" << true << true;
        QTest::newRow("projects, included") << "StoredProject" << true << true;
        QTest::newRow("clients, not included") << "StoredClient" << false << false;
    }
    void failedFetchThrows()
    {
        QFETCH(QString, table);
        QFETCH(bool, includes);
        QFETCH(bool, throws);
        FixedClock clock(now);
        StoreFixture f;
        // A table name can't be bound as a query parameter, so it is put into the text as a quoted
        // identifier. Checking exec() matters: if the drop failed, the fetch would work and the
        // row would prove nothing.
        QVERIFY(QSqlQuery(f.container->database()).exec(QStringLiteral("DROP TABLE \"%1\"").arg(table)));
        bool threw = false;
        // Only AppError counts as the expected failure; an exception of another type isn't caught
        // here. The flag lets the same body serve the rows that throw and the one that doesn't.
        try {
            (void)makeBackup(f.context, includes);
        } catch (const AppError &) {
            threw = true;
        }
        QCOMPARE(threw, throws);
    }
};

TICKWELL_TEST(BackupDocumentBuilderTest)
#include "BackupDocumentBuilderTest.moc"
