// A save in which records are deleted and records with their ids inserted (what a restore does) keeps
// the rows and rewrites them. It must leave the store exactly as a delete saved before the inserts would.
#include "FixedClock.h"
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "platform/store/StoreError.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

enum class Shape {
    sameFields,  // every record comes back as it was
    otherFields, // every record comes back with other fields and relationships
    someReplaced // one entry comes back, another stays deleted, and a new one joins
};

// Pads n with zeros to the twelve digits of the last group, so fixedId(5) ends in 000000000005.
// Start at 1: 0 would give the null id.
QUuid fixedId(int n)
{
    return QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

QDateTime at(const char *isoUtc)
{
    return StoreFixture::at(isoUtc);
}

// A client, a project with two tasks, and a closed, a running and a duration-only entry; ids fixed, so
// two stores can be compared row by row.
struct Scene {
    // Declared first, so it is destroyed last: the records below are released while their context
    // still exists.
    StoreFixture store;

    std::shared_ptr<StoredClient> client;
    std::shared_ptr<StoredProject> project;
    std::shared_ptr<StoredTask> design;
    std::shared_ptr<StoredTask> review;
    std::shared_ptr<StoredEntry> closed;
    std::shared_ptr<StoredEntry> running;
    std::shared_ptr<StoredEntry> durationOnly;

    Scene()
    {
        client = StoredClient::init(QStringLiteral("Acme"), std::nullopt, fixedId(1));
        project = StoredProject::init(fixedId(2), QStringLiteral("Site"), QStringLiteral("S1"), client, true,
                                      QStringLiteral("#3366CC"));
        design = StoredTask::init(fixedId(3), QStringLiteral("Design"), project);
        review = StoredTask::init(fixedId(4), QStringLiteral("Review"), project);
        // Closed entries get a start and an end, 09:00 to 10:30 here. The other two factory
        // functions make an entry without an end and one that has just 1800 seconds.
        closed = StoredEntry::init(fixedId(5), QStringLiteral("2024-03-04"), at("2024-03-04T09:00:00Z"),
                                   at("2024-03-04T10:30:00Z"), QStringLiteral("mock-ups"), true);
        closed->setProject(project);
        closed->setTask(design);
        running = StoredEntry::initRunning(fixedId(6), QStringLiteral("2024-03-05"), at("2024-03-05T08:00:00Z"));
        running->setProject(project);
        durationOnly = StoredEntry::initDuration(fixedId(7), QStringLiteral("2024-03-06"), 1800);
        for (const std::shared_ptr<Record> &record : std::initializer_list<std::shared_ptr<Record>>{
                 client, project, design, review, closed, running, durationOnly})
            store.context.insert(record);
        store.context.save();
    }

    // Deletes everything; the project's delete takes its tasks along and clears the entries' links.
    void deleteAll()
    {
        for (const std::shared_ptr<Record> &record :
             std::initializer_list<std::shared_ptr<Record>>{closed, running, durationOnly, project, client})
            store.context.deleteRecord(record);
    }

    // Inserts the replacements of `shape`; returns them.
    std::vector<std::shared_ptr<Record>> insertReplacements(Shape shape)
    {
        std::vector<std::shared_ptr<Record>> added;
        auto add = [&](const std::shared_ptr<Record> &record) {
            store.context.insert(record);
            added.push_back(record);
        };
        // Entry 5 now ends at 11:00 instead of 10:30 and has no project or task; 8 is a new id.
        // Ids 1 to 4, 6 and 7 are not inserted again, so their rows have to go.
        if (shape == Shape::someReplaced) {
            auto again = StoredEntry::init(fixedId(5), QStringLiteral("2024-03-04"), at("2024-03-04T09:00:00Z"),
                                           at("2024-03-04T11:00:00Z"), QStringLiteral("mock-ups"), true);
            add(again);
            add(StoredEntry::initDuration(fixedId(8), QStringLiteral("2024-03-07"), 600));
            return added;
        }
        const bool same = shape == Shape::sameFields;
        auto newClient =
            StoredClient::init(same ? QStringLiteral("Acme") : QStringLiteral("Acme Ltd"), std::nullopt, fixedId(1));
        add(newClient);
        // For otherFields the code and the client go from set to null and the project turns
        // inactive, so a rewrite that skipped null columns would leave old values behind.
        auto newProject = StoredProject::init(fixedId(2), QStringLiteral("Site"),
                                              same ? std::optional(QStringLiteral("S1")) : std::nullopt,
                                              same ? newClient : nullptr, same, QStringLiteral("#3366CC"));
        add(newProject);
        auto newDesign =
            StoredTask::init(fixedId(3), same ? QStringLiteral("Design") : QStringLiteral("UX"), newProject);
        add(newDesign);
        // With otherFields task 4 does not return, so that save has to mix rewritten rows with a
        // row that is really deleted.
        if (same)
            add(StoredTask::init(fixedId(4), QStringLiteral("Review"), newProject));
        if (same) {
            auto newClosed = StoredEntry::init(fixedId(5), QStringLiteral("2024-03-04"), at("2024-03-04T09:00:00Z"),
                                               at("2024-03-04T10:30:00Z"), QStringLiteral("mock-ups"), true);
            // The links go to the new project and task objects. The old ones have the same ids but
            // are pending deletes.
            newClosed->setProject(newProject);
            newClosed->setTask(newDesign);
            add(newClosed);
            auto newRunning =
                StoredEntry::initRunning(fixedId(6), QStringLiteral("2024-03-05"), at("2024-03-05T08:00:00Z"));
            newRunning->setProject(newProject);
            add(newRunning);
            add(StoredEntry::initDuration(fixedId(7), QStringLiteral("2024-03-06"), 1800));
        } else {
            // Another day and start, no notes, no project; the running one stopped; the duration-only one running.
            add(StoredEntry::init(fixedId(5), QStringLiteral("2024-03-01"), at("2024-03-01T13:00:00Z"),
                                  at("2024-03-01T13:45:00Z")));
            auto stopped = StoredEntry::init(fixedId(6), QStringLiteral("2024-03-05"), at("2024-03-05T08:00:00Z"),
                                             at("2024-03-05T09:00:00Z"));
            stopped->setProject(newProject);
            stopped->setTask(newDesign);
            add(stopped);
            add(StoredEntry::initRunning(fixedId(7), QStringLiteral("2024-03-06"), at("2024-03-06T07:00:00Z"),
                                         QStringLiteral("on call")));
        }
        return added;
    }
};

// Every row of every table in id order, all columns but the row number.
QList<QVariantList> storedRows(StoreContainer &container)
{
    QList<QVariantList> rows;
    for (const char *table : {"StoredClient", "StoredProject", "StoredTask", "StoredEntry"}) {
        QSqlQuery query(container.database());
        // Ordering by id hides the order in which rows were written, which may differ between the
        // two ways of saving. SELECT * does not return SQLite's implicit rowid.
        if (!query.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY \"id\"").arg(QLatin1String(table))))
            qFatal("reading %s failed", table);
        while (query.next()) {
            QVariantList row{QString::fromLatin1(table)};
            for (int i = 0; i < query.record().count(); ++i)
                row.append(query.value(i));
            rows.append(row);
        }
    }
    return rows;
}

QString integrity(StoreContainer &container)
{
    QSqlQuery query(container.database());
    query.exec(QStringLiteral("PRAGMA integrity_check"));
    return query.next() ? query.value(0).toString() : QStringLiteral("no answer");
}

// Sorted because the descriptors used here ask for no order. Duplicates stay in the list and would
// show up as a difference.
QStringList ids(const std::vector<std::shared_ptr<StoredEntry>> &entries)
{
    QStringList list;
    for (const auto &entry : entries)
        list.append(entry->id().toString(QUuid::WithoutBraces));
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

// Lets Shape travel in a QTest data column. The macro has to stand at global scope, outside the
// unnamed namespace that holds the enum.
Q_DECLARE_METATYPE(Shape)

class StoreContextReplaceTest : public QObject
{
    Q_OBJECT

private slots:
    void replacingInOneSaveStoresWhatSeparateSavesWould_data()
    {
        QTest::addColumn<Shape>("shape");
        QTest::newRow("same fields") << Shape::sameFields;
        QTest::newRow("other fields and relationships") << Shape::otherFields;
        QTest::newRow("some replaced, one new") << Shape::someReplaced;
    }
    // Runs the same deletes and inserts on two identical scenes, once with a save in between and
    // once without, and takes the first as the answer the second must match.
    void replacingInOneSaveStoresWhatSeparateSavesWould()
    {
        QFETCH(Shape, shape);
        const FixedClock clock(at("2024-03-08T12:00:00Z"));
        Scene reference;
        reference.deleteAll();
        reference.store.context.save();
        reference.insertReplacements(shape);
        reference.store.context.save();

        Scene replaced;
        QSignalSpy saves(&replaced.store.context, &StoreContext::didSave);
        QSignalSpy changes(&replaced.store.context, &StoreContext::recordsChanged);
        // The scene saved before the spy was attached, yet its recordsChanged is delivered later
        // from the event loop. It is awaited and cleared here, or it would count towards the save
        // under test.
        QTRY_COMPARE(changes.count(), 1); // the scene's own save
        changes.clear();
        const std::vector<std::shared_ptr<Record>> doomed{replaced.client,      replaced.project, replaced.design,
                                                          replaced.review,      replaced.closed,  replaced.running,
                                                          replaced.durationOnly};
        // No save stands between these two calls, so an id that comes back is pending as a delete
        // and as an insert at the same time.
        replaced.deleteAll();
        const auto added = replaced.insertReplacements(shape);
        replaced.store.context.save();

        QCOMPARE(storedRows(*replaced.store.container), storedRows(*reference.store.container));
        QCOMPARE(integrity(*replaced.store.container), QStringLiteral("ok"));
        QCOMPARE(saves.count(), 1);
        QTRY_COMPARE(changes.count(), 1);
        QTest::qWait(10);
        QCOMPARE(changes.count(), 1);
        QVERIFY(!replaced.store.context.hasChanges());
        // The replaced objects let go of their rows even where a row with the same id lives on:
        // they end up removed and without a context.
        for (const auto &record : doomed) {
            QCOMPARE(record->state(), Record::State::removed);
            QVERIFY(record->context() == nullptr);
        }
        for (const auto &record : added)
            QCOMPARE(record->state(), Record::State::persisted);

        // Fetches through every index find the new records, and only them.
        StoreContext &context = replaced.store.context;
        auto &other = reference.store.context;
        for (const Predicate &predicate :
             {Predicate(), field("spentDate") == "2024-03-04", field("startedAt") >= at("2024-03-05T00:00:00Z"),
              StoredEntry::runningPredicate(), field("project") == fixedId(2), field("task") == fixedId(3)}) {
            const auto found = context.fetch<StoredEntry>(FetchDescriptor(predicate));
            QCOMPARE(ids(found), ids(other.fetch<StoredEntry>(FetchDescriptor(predicate))));
            // Compares pointers, not ids: an old object handed out again for a rewritten row would
            // have the right id and still fail.
            for (const auto &entry : found)
                QVERIFY(std::find(added.begin(), added.end(), entry) != added.end());
        }

        // Each new record owns its row: a later change is saved into it.
        std::shared_ptr<StoredEntry> first;
        // The loop has no end check and relies on every shape adding an entry: it is the fifth
        // record for sameFields, the fourth for otherFields and the first for someReplaced.
        for (auto it = added.begin(); !first; ++it)
            first = std::dynamic_pointer_cast<StoredEntry>(*it);
        first->setNotes(QStringLiteral("changed later"));
        context.save();
        // A read-only context reads the stored row, so this fails if the change stayed in memory
        // or went to another row.
        auto readOnly = replaced.store.container->makeReadOnlyContext();
        QCOMPARE(readOnly->fetch<StoredEntry>(FetchDescriptor(field("id") == first->id())).front()->notes(),
                 std::optional<QString>(QStringLiteral("changed later")));
        QCOMPARE(readOnly->fetchCount<StoredEntry>(), other.fetchCount<StoredEntry>());
    }

    void failedReplacingSaveWritesNothingAndRollsBack_data()
    {
        // Each value is the event of a trigger that stops the save at a different step. With the
        // records used below, entry 5 causes the UPDATE, entry 8 the INSERT, and tasks 3 and 4,
        // which are not inserted again, the DELETE.
        QTest::addColumn<QString>("refusal");
        QTest::newRow("rewriting a row") << QStringLiteral("BEFORE UPDATE ON \"StoredEntry\"");
        QTest::newRow("inserting after rewrites") << QStringLiteral("BEFORE INSERT ON \"StoredEntry\"");
        QTest::newRow("deleting the rows not replaced") << QStringLiteral("BEFORE DELETE ON \"StoredTask\"");
    }
    void failedReplacingSaveWritesNothingAndRollsBack()
    {
        QFETCH(QString, refusal);
        const FixedClock clock(at("2024-03-08T12:00:00Z"));
        Scene scene;
        const QList<QVariantList> before = storedRows(*scene.store.container);
        // Created after the scene has been saved, since the INSERT variant would refuse the
        // scene's own entries. RAISE(ABORT) makes the statement fail with an error, which the save
        // has to pass on as StoreError.
        QSqlQuery(scene.store.container->database())
            .exec(QStringLiteral("CREATE TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(refusal));

        scene.deleteAll();
        // The closed entry comes back with another day; a new entry joins.
        auto again = StoredEntry::init(fixedId(5), QStringLiteral("2024-03-01"), at("2024-03-01T09:00:00Z"),
                                       at("2024-03-01T10:00:00Z"));
        scene.store.context.insert(again);
        scene.store.context.insert(StoredEntry::initDuration(fixedId(8), QStringLiteral("2024-03-07"), 600));
        QVERIFY_THROWS_EXCEPTION(StoreError, scene.store.context.save());

        // Steps that succeeded before the refusal must be undone with it: in the INSERT case entry
        // 5 may already have been rewritten.
        QCOMPARE(storedRows(*scene.store.container), before);
        // The failed save leaves the pending work as it was, both inserts and the deletes, so the
        // caller can still try again or roll back.
        QCOMPARE(scene.store.context.insertedRecords().size(), size_t(2));
        QVERIFY(scene.closed->isDeleted());
        QCOMPARE(again->state(), Record::State::inserted);

        // Rolling back swaps the two objects for id 5: the old one is persisted again with its
        // links, the inserted one is removed.
        scene.store.context.rollback();
        QCOMPARE(scene.closed->state(), Record::State::persisted);
        QCOMPARE(scene.closed->task().get(), scene.design.get());
        QCOMPARE(scene.design->state(), Record::State::persisted);
        QCOMPARE(again->state(), Record::State::removed);
        // The lookup by id has to lead back to the old object with its old day, 2024-03-04, and
        // not to the insert's 2024-03-01.
        const auto entries = scene.store.context.fetch<StoredEntry>(FetchDescriptor(field("id") == fixedId(5)));
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(entries.front().get(), scene.closed.get());
        QCOMPARE(entries.front()->spentDate(), QStringLiteral("2024-03-04"));
        QCOMPARE(integrity(*scene.store.container), QStringLiteral("ok"));
    }
};

TICKWELL_TEST(StoreContextReplaceTest)
#include "StoreContextReplaceTest.moc"
