/*
 * Tests how a backup document turns into stored records, above all where the document lacks ids,
 * dates or names, repeats them or contradicts itself. A test fixes the clock, fills a
 * BackupIO::Backup with the builder functions, and hands it to Restored, whose constructor runs
 * the whole restore. It then queries the store that Restored keeps and, where records are dropped
 * or dated anew, checks the captured log too. The clock, time zone and log capture have to be set
 * up before Restored is constructed, because nothing is left to run afterwards.
 */
#include "BackupFixtures.h"
#include "FixedClock.h"
#include "LogCapture.h"
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "backup/BackupRestorer.h"
#include "backup/EntityResolver.h"
#include "model/StoredDayOff.h"
#include "text/NameBasedUUID.h"
#include "text/UuidText.h"

#include <QTest>

namespace {

// The restore's "current time" in these tests. Midday UTC is also 15 June in Berlin (14:00), so a
// fallback to today's date gives the same day in both zones.
const QDateTime now(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC);

QDateTime at(const char *iso)
{
    return StoreFixture::at(iso);
}

// Restores into an empty in-memory store and saves, as the restore flow does.
struct Restored {
    // Kept as a member so the store outlives the constructor and the tests can query it.
    StoreFixture f;

    explicit Restored(const BackupIO::Backup &backup)
    {
        // Resolver and restorer work on the same context, and both are gone once the constructor
        // ends; a second Restored therefore starts with no memory of the first.
        EntityResolver resolver(f.context);
        BackupRestorer(f.context, resolver).restore(backup);
        f.context.save();
    }

    // Returns null for no record and for several alike, so a non-null result proves there is
    // exactly one. Tests that dereference it directly rely on that count.
    template <typename T>
    std::shared_ptr<T> only()
    {
        const auto all = f.all<T>();
        return all.size() == 1 ? all.front() : nullptr;
    }
    // Compares names exactly, case and spaces included, so "Site" and " Site" can be told apart.
    // Returns null if none matches.
    std::shared_ptr<StoredProject> projectNamed(const QString &name)
    {
        for (const auto &project : f.all<StoredProject>()) {
            if (project->name() == name)
                return project;
        }
        return nullptr;
    }
};

// A null pointer leaves the name absent, which is different from an empty name. No ids are set, so
// the restorer has only the names to go by unless the test adds ids.
BackupIO::Entry namedEntry(const char *client, const char *project, const char *task)
{
    BackupIO::Entry entry;
    entry.spentDate = QStringLiteral("2025-06-10");
    entry.seconds = 600;
    entry.clientName = client ? std::optional(QString::fromUtf8(client)) : std::nullopt;
    entry.projectName = project ? std::optional(QString::fromUtf8(project)) : std::nullopt;
    entry.taskName = task ? std::optional(QString::fromUtf8(task)) : std::nullopt;
    return entry;
}

// The creation date lies nine days before the fixed clock, so a date taken from the document can't
// be mistaken for the time of the restore.
BackupIO::Client clientWithoutId(const char *name)
{
    BackupIO::Client client;
    client.name = QString::fromUtf8(name);
    client.createdAt = now.addDays(-9);
    return client;
}

// The tasks get no ids and the project no dates; tests that need them set them on the result.
// Leaving the id out makes the restorer work without one.
BackupIO::Project projectNamed(const char *name, std::optional<QUuid> id = std::nullopt,
                               const QStringList &taskNames = {})
{
    BackupIO::Project project;
    project.id = id;
    project.name = QString::fromUtf8(name);
    for (const QString &taskName : taskNames) {
        BackupIO::Task task;
        task.name = taskName;
        project.tasks.append(task);
    }
    return project;
}

// Default arguments are evaluated on each call, so two favorites built from the same names still
// carry different random ids. Those ids match nothing else in the document, which leaves the names
// as the only link to a task.
BackupIO::Favorite favoriteOf(const char *projectName, const char *taskName, QUuid projectId = QUuid::createUuid(),
                              QUuid taskId = QUuid::createUuid())
{
    BackupIO::Favorite favorite;
    favorite.projectId = projectId;
    favorite.taskId = taskId;
    favorite.projectName = QString::fromUtf8(projectName);
    favorite.taskName = QString::fromUtf8(taskName);
    favorite.createdAt = now;
    return favorite;
}

// The day is passed as raw text, apart from the start, so a test can give a day that doesn't parse
// beside a start that does. The break lasts 900 s, a quarter of an hour.
BackupIO::Break breakAt(const QString &spentDate, const QDateTime &start)
{
    BackupIO::Break item;
    item.spentDate = spentDate;
    item.startedAt = start;
    item.endedAt = start.addSecs(900);
    item.createdAt = now;
    return item;
}

// An absent amount is passed on as absent, not as 0; the restore has to keep the two apart.
BackupIO::DayOff dayOff(const char *date, std::optional<qint64> secondsOff)
{
    BackupIO::DayOff item;
    item.date = QString::fromLatin1(date);
    item.secondsOff = secondsOff;
    item.createdAt = now;
    return item;
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for the slot
// of the same name without that ending.
class BackupRestorerTest : public QObject
{
    Q_OBJECT

private slots:
    void restoresAPopulatedDocument()
    {
        FixedClock clock(now);
        const BackupIO::Backup backup = populatedBackup();
        Restored r(backup);

        // Looked up by id instead of through only(), so the check holds however many clients the
        // document has.
        const auto acme = r.f.context.fetch<StoredClient>(FetchDescriptor(field("id") == *backup.clients->at(0).id));
        QCOMPARE(acme.size(), size_t(1));
        QCOMPARE(acme.front()->code(), std::optional(QStringLiteral("AC")));
        const auto site = r.only<StoredProject>();
        QVERIFY(site);
        QCOMPARE(site->id(), *backup.projects->at(0).id);
        QCOMPARE(site->client(), acme.front());
        QCOMPARE(site->isActive(), false);
        QCOMPARE(site->colorHex(), std::optional(QStringLiteral("#FF8800")));
        QCOMPARE(site->tasks().size(), size_t(2));

        const auto entries = r.f.entriesOf(QStringLiteral("2025-03-30"));
        QCOMPARE(entries.size(), size_t(2));
        QCOMPARE(entries.at(0)->task()->name(), QStringLiteral("Design"));
        QCOMPARE(entries.at(0)->durationSeconds(), std::optional<qint64>(5400));
        // This time and the break's below lie in March, months before the fixed clock, so they
        // can't have come from the restore itself.
        QCOMPARE(entries.at(0)->updatedAt(), at("2025-03-30T08:31:00Z"));
        QVERIFY(entries.at(1)->isRunning());

        const auto daysOff = r.f.all<StoredDayOff>();
        QCOMPARE(daysOff.size(), size_t(2));
        QCOMPARE(r.f.all<StoredFavorite>().size(), size_t(1));
        QCOMPARE(r.only<StoredBreak>()->kind(), BreakKind::lunch);
        QCOMPARE(r.only<StoredBreak>()->updatedAt(), at("2025-03-30T11:45:00Z"));
    }

    void clientsWithoutIdShareTheirDerivedId()
    {
        FixedClock clock(now);
        BackupIO::Backup backup;
        backup.clients =
            QList<BackupIO::Client>{clientWithoutId("Acme"), clientWithoutId(" acme "), clientWithoutId("ACME")};
        // The id is derived from the name trimmed and without regard to case: "Acme", " acme " and
        // "ACME" all come down to "acme".
        const QUuid derived = makeNameBasedUUID(nameBasedUUIDNamespace(), QStringLiteral("acme"));
        LogCapture log;
        Restored first(backup);
        // Restoring the same document into a second, separate store shows that the id depends on
        // the name alone and not on the run.
        Restored second(backup);
        for (Restored *r : {&first, &second}) {
            const auto client = r->only<StoredClient>();
            QVERIFY(client);
            QCOMPARE(client->id(), derived);
            QCOMPARE(client->name(), QStringLiteral("Acme"));
            // The builder sets only createdAt, and the client's updatedAt is expected to follow
            // it, giving 6 June. Projects differ: see catalogueFallbacks, where updatedAt is the
            // restore's time.
            QCOMPARE(client->updatedAt(), now.addDays(-9));
        }
        QVERIFY(log.contains(QStringLiteral("skipped a second client with id %1").arg(uuidUpper(derived))));
    }

    // The first entry creates Acme, Site and Review, and the second matches all three. The third
    // finds Acme but gets a project " Site" of its own, so its REVIEW stays out of Site. The
    // fourth names no client, yet still lands in Site and adds Design there.
    void namesOnlyRebuildOneRecordPerKey()
    {
        FixedClock clock(now);
        BackupIO::Backup backup;
        backup.entries = {namedEntry("Acme", "Site", "Review"), namedEntry(" acme ", "site", "review"),
                          namedEntry("ACME", " Site", "REVIEW"), namedEntry(nullptr, "Site", "Design")};
        // Both favorites carry unknown ids and fall back to their names, which mean the same task,
        // so a single favorite remains.
        backup.favorites = QList<BackupIO::Favorite>{favoriteOf("SITE", "review"), favoriteOf("Site", "Review")};
        Restored r(backup);

        const auto client = r.only<StoredClient>();
        QVERIFY(client);
        QCOMPARE(client->name(), QStringLiteral("Acme"));
        // Project keys are not trimmed: " Site" is a project of its own.
        QCOMPARE(r.f.all<StoredProject>().size(), size_t(2));
        const auto site = r.projectNamed(QStringLiteral("Site"));
        QCOMPARE(site->client(), client);
        QVERIFY(r.projectNamed(QStringLiteral(" Site")));
        QStringList taskNames;
        for (const auto &task : site->tasks())
            taskNames << task->name();
        QCOMPARE(taskNames, QStringList({"Review", "Design"}));
        const auto favorite = r.only<StoredFavorite>();
        QVERIFY(favorite);
        QCOMPARE(favorite->task()->name(), QStringLiteral("Review"));
        QCOMPARE(favorite->task()->project(), site);
    }

    // A favorite's task id counts only within the favorite's own project. Both favorites name Site
    // but carry the id of a task in Other: the first falls back to "build" and finds Build, while
    // the second finds no X in Site and is dropped, not attached to Other's X.
    void favoriteTakesTheTaskOfItsOwnProject()
    {
        FixedClock clock(now);
        const QUuid siteId = QUuid::createUuid();
        const QUuid otherId = QUuid::createUuid();
        const QUuid foreignTask = QUuid::createUuid();
        BackupIO::Backup backup;
        BackupIO::Project other = projectNamed("Other", otherId, {QStringLiteral("X")});
        other.tasks.first().id = foreignTask;
        backup.projects = QList<BackupIO::Project>{projectNamed("Site", siteId, {QStringLiteral("Build")}), other};
        backup.favorites = QList<BackupIO::Favorite>{favoriteOf("", "build", siteId, foreignTask),
                                                     favoriteOf("", "X", siteId, foreignTask)};
        Restored r(backup);
        const auto favorite = r.only<StoredFavorite>();
        QVERIFY(favorite);
        QCOMPARE(favorite->task()->name(), QStringLiteral("Build"));
        QCOMPARE(favorite->task()->project()->id(), siteId);
    }

    // In these rows an empty string stands for an absent date.
    void entryTiming_data()
    {
        QTest::addColumn<bool>("isRunning");
        QTest::addColumn<QString>("startedAt");
        QTest::addColumn<QString>("endedAt");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("expectedStart");
        QTest::addColumn<qint64>("expectedDuration"); // -1: none (running)

        QTest::newRow("running with a start") << true << "2025-06-10T08:00:00Z"
                                              << "" << qint64(0) << "2025-06-10T08:00:00Z" << qint64(-1);
        // With no start there is nothing to count from, so the entry is stored as finished with
        // its 900 s.
        QTest::newRow("running without a start is duration only") << true << ""
                                                                  << "" << qint64(900) << "" << qint64(900);
        // The 1 s contradicts the dates on purpose: 08:00 to 09:30 is 5400 s, so start and end win
        // over the stored seconds.
        QTest::newRow("start and end") << false << "2025-06-10T08:00:00Z"
                                       << "2025-06-10T09:30:00Z" << qint64(1) << "2025-06-10T08:00:00Z" << qint64(5400);
        QTest::newRow("start without end ends after its seconds")
            << false << "2025-06-10T08:00:00Z"
            << "" << qint64(5400) << "2025-06-10T08:00:00Z" << qint64(5400);
        // The difference would be -3600 s; it becomes 0, and the document's 60 s are not used in
        // its place.
        QTest::newRow("end before start")
            << false << "2025-06-10T08:00:00Z"
            << "2025-06-10T07:00:00Z" << qint64(60) << "2025-06-10T08:00:00Z" << qint64(0);
        QTest::newRow("start, negative seconds") << false << "2025-06-10T08:00:00Z"
                                                 << "" << qint64(-60) << "2025-06-10T08:00:00Z" << qint64(0);
        QTest::newRow("duration only, negative seconds") << false << ""
                                                         << "" << qint64(-60) << "" << qint64(0);
    }
    void entryTiming()
    {
        QFETCH(bool, isRunning);
        QFETCH(QString, startedAt);
        QFETCH(QString, endedAt);
        QFETCH(qint64, seconds);
        QFETCH(QString, expectedStart);
        QFETCH(qint64, expectedDuration);

        FixedClock clock(now);
        BackupIO::Entry item;
        item.spentDate = QStringLiteral("2025-06-10");
        item.isRunning = isRunning;
        item.seconds = seconds;
        // An empty text must leave the field unset; parsing it would give an optional that holds
        // an invalid date.
        if (!startedAt.isEmpty())
            item.startedAt = QDateTime::fromString(startedAt, Qt::ISODate);
        if (!endedAt.isEmpty())
            item.endedAt = QDateTime::fromString(endedAt, Qt::ISODate);
        BackupIO::Backup backup;
        backup.entries = {item};
        Restored r(backup);

        const auto entry = r.only<StoredEntry>();
        QVERIFY(entry);
        QCOMPARE(entry->startedAt(), expectedStart.isEmpty()
                                         ? std::optional<QDateTime>()
                                         : std::optional(QDateTime::fromString(expectedStart, Qt::ISODate)));
        QCOMPARE(entry->durationSeconds(),
                 expectedDuration < 0 ? std::optional<qint64>() : std::optional<qint64>(expectedDuration));
        QCOMPARE(entry->spentDate(), QStringLiteral("2025-06-10"));
        // Without dates in the document the entry carries the restore's time.
        QCOMPARE(entry->createdAt(), now);
        QCOMPARE(entry->updatedAt(), now);
    }

    // An entry or break whose day doesn't parse takes the local day of its start, or the restore's
    // day if it has none. A day off has no start to fall back on, so it is skipped.
    void unparseableDaysAreDatedFromTheStart()
    {
        // Summer time began in Berlin on 30 March 2025, so both starts are two hours ahead of UTC.
        // The break's 22:30Z is 00:30 on the 31st; with the winter offset it would still be the
        // 30th.
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(now);
        const QUuid id = QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555599"));
        BackupIO::Backup backup;
        BackupIO::Entry started = namedEntry(nullptr, nullptr, nullptr);
        started.id = id;
        started.spentDate = QStringLiteral("30.03.2025");
        started.startedAt = at("2025-03-30T23:30:00Z"); // 01:30 on the 31st in Berlin
        BackupIO::Entry unstarted = namedEntry(nullptr, nullptr, nullptr);
        // Well formed, but February has no 30th day, so it counts as unparseable. Without a start
        // the entry goes to 15 June.
        unstarted.spentDate = QStringLiteral("2025-02-30");
        backup.entries = {started, unstarted};
        backup.breaks = QList<BackupIO::Break>{breakAt(QStringLiteral("garbage"), at("2025-03-30T22:30:00Z"))};
        backup.daysOff = QList<BackupIO::DayOff>{dayOff("2025-06-01", -30), dayOff("2025-06-02", std::nullopt),
                                                 dayOff("June 3", 60)};
        LogCapture log;
        Restored r(backup);

        QCOMPARE(r.f.entriesOf(QStringLiteral("2025-03-31")).size(), size_t(1));
        QCOMPARE(r.f.entriesOf(QStringLiteral("2025-06-15")).size(), size_t(1));
        QVERIFY(log.contains(QStringLiteral("Restore: unparseable spentDate \"30.03.2025\" for entry %1; dating from")
                                 .arg(uuidUpper(id))));
        QVERIFY(log.contains(QStringLiteral("unparseable spentDate \"2025-02-30\" for entry with no id")));
        QCOMPARE(r.only<StoredBreak>()->spentDate(), QStringLiteral("2025-03-31"));
        QVERIFY(log.contains(QStringLiteral("Restore: unparseable date \"June 3\" for day off with no id; skipped")));

        // Sorted by date so the positions are fixed. The -30 becomes 0, the absent amount stays
        // absent, and the length of two shows that "June 3" left no record.
        std::vector<std::optional<qint64>> amounts;
        for (const auto &dayOff : r.f.context.fetch<StoredDayOff>(FetchDescriptor(Predicate(), {ascending("date")})))
            amounts.push_back(dayOff->secondsOff());
        QCOMPARE(amounts, (std::vector<std::optional<qint64>>{0, std::nullopt}));
    }

    void catalogueFallbacks()
    {
        FixedClock clock(now);
        BackupIO::Backup backup;
        // Has a client name but no colour or dates, so the colour comes from the project's name,
        // both dates from the clock, and the client is created from its name.
        BackupIO::Project plainDocument = projectNamed("Plain");
        plainDocument.clientName = QStringLiteral("Named client");
        BackupIO::Project colouredDocument = projectNamed("Coloured");
        // Not in the usual "#RRGGBB" form, and expected to be stored unchanged, not replaced by
        // the default colour.
        colouredDocument.colorHex = QStringLiteral("abc");
        colouredDocument.createdAt = now.addDays(-3);
        backup.projects = QList<BackupIO::Project>{plainDocument, colouredDocument};
        BackupIO::Break nap = breakAt(QStringLiteral("2025-06-01"), now);
        // A kind the app doesn't know is stored as "break", and the break itself is kept.
        nap.kind = QStringLiteral("nap");
        backup.breaks = QList<BackupIO::Break>{nap};
        Restored r(backup);
        const auto plain = r.projectNamed(QStringLiteral("Plain"));
        QCOMPARE(plain->colorHex(), std::optional(StoredProject::defaultColorHex(QStringLiteral("Plain"))));
        QCOMPARE(plain->createdAt(), now);
        QCOMPARE(plain->updatedAt(), now);
        QCOMPARE(plain->client()->name(), QStringLiteral("Named client"));
        const auto coloured = r.projectNamed(QStringLiteral("Coloured"));
        QCOMPARE(coloured->colorHex(), std::optional(QStringLiteral("abc")));
        QCOMPARE(coloured->createdAt(), now.addDays(-3));
        QCOMPARE(coloured->updatedAt(), now);
        QCOMPARE(r.only<StoredBreak>()->kindRaw(), QStringLiteral("break"));
    }

    void repeatedIdsKeepTheFirstRecord()
    {
        FixedClock clock(now);
        const QUuid client = QUuid::createUuid();
        const QUuid project = QUuid::createUuid();
        const QUuid task = QUuid::createUuid();
        const QUuid entry = QUuid::createUuid();
        BackupIO::Backup backup;
        BackupIO::Client firstClient = clientWithoutId("First");
        firstClient.id = client;
        BackupIO::Client secondClient = clientWithoutId("Second");
        secondClient.id = client;
        backup.clients = QList<BackupIO::Client>{firstClient, secondClient};
        BackupIO::Project firstProject = projectNamed("First", project, {QStringLiteral("A")});
        firstProject.tasks.first().id = task;
        // B repeats the id of A and is dropped, while C has none. C still joins the kept project
        // although its own project is skipped, which gives the tasks A and C.
        BackupIO::Project secondProject = projectNamed("Second", project, {QStringLiteral("B"), QStringLiteral("C")});
        secondProject.tasks.first().id = task;
        backup.projects = QList<BackupIO::Project>{firstProject, secondProject};
        BackupIO::Entry first = namedEntry(nullptr, nullptr, nullptr);
        first.id = entry;
        first.projectId = project;
        first.taskId = task;
        // The copy shares all ids and differs only in its seconds, so a stored duration of 600
        // proves the first entry was kept.
        BackupIO::Entry second = first;
        second.seconds = 1;
        backup.entries = {first, second};
        LogCapture log;
        Restored r(backup); // saves: no id is inserted twice

        QCOMPARE(r.only<StoredClient>()->name(), QStringLiteral("First"));
        const auto kept = r.only<StoredProject>();
        QCOMPARE(kept->name(), QStringLiteral("First"));
        QStringList taskNames;
        for (const auto &item : kept->tasks())
            taskNames << item->name();
        QCOMPARE(taskNames, QStringList({"A", "C"}));
        const auto restored = r.only<StoredEntry>();
        QCOMPARE(restored->durationSeconds(), std::optional<qint64>(600));
        QCOMPARE(restored->project(), kept);
        QCOMPARE(restored->task()->name(), QStringLiteral("A"));
        // Each of the four kinds must report its own duplicate; the kind is also the failure
        // message, to show which one is missing.
        for (const auto &[kind, id] : {std::pair{"client", client}, std::pair{"project", project},
                                       std::pair{"task", task}, std::pair{"entry", entry}})
            QVERIFY2(
                log.contains(
                    QStringLiteral("Restore: skipped a second %1 with id %2").arg(QLatin1String(kind), uuidUpper(id))),
                kind);
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a source file, not in
// a header.
TICKWELL_TEST(BackupRestorerTest)
#include "BackupRestorerTest.moc"
