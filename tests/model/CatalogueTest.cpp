/*
 * Checks the stored catalogue records: their initial timestamps and links, moving a task between
 * projects, listing favorites by creation, and how a break keeps its kind and duration. Tests that
 * need persistence go through a StoreFixture, whose context must save before another context or a
 * fetch is asked for the result. Tests of plain break values build the record alone, without a
 * store.
 */
#include "FixedClock.h"
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "model/BreakKind.h"
#include "model/StoredBreak.h"
#include "model/StoredDayOff.h"
#include "platform/LocalizedText.h"

#include <QTest>

class CatalogueTest : public QObject
{
    Q_OBJECT

private slots:
    void newRecordsHaveEqualTimestampsAndEmptyCollections()
    {
        // Holding the clock still lets the timestamps below be compared for exact equality.
        FixedClock clock(QDateTime::fromString(QStringLiteral("2024-05-01T12:00:00Z"), Qt::ISODate));
        StoreFixture f;
        auto client = StoredClient::init(QStringLiteral("  Acme  "), QStringLiteral("AC"), QUuid::createUuid());
        auto project =
            StoredProject::init(QUuid::createUuid(), QStringLiteral("Site"), std::nullopt, nullptr, true, std::nullopt);
        // The project has to be in the context before the task is made from it, or the task and
        // its favorite would have no context to join.
        f.context.insert(client);
        f.context.insert(project);
        auto task = StoredTask::init(QUuid::createUuid(), QStringLiteral("Build"), project);
        auto favorite = StoredFavorite::init(QUuid::createUuid(), task);
        auto pause = StoredBreak::init(QUuid::createUuid(), QStringLiteral("2024-05-01"), AppClock::now(),
                                       AppClock::now().addSecs(600), std::nullopt, BreakKind::lunch);
        auto dayOff = StoredDayOff::init(QUuid::createUuid(), QStringLiteral("2024-05-02"), std::nullopt);

        // The name is kept as given; its outer spaces are not trimmed.
        QCOMPARE(client->name(), QStringLiteral("  Acme  "));
        // The favorite is left out because it has no updatedAt of this kind, as the cast at the
        // end confirms.
        for (HasTimestamps *record : std::initializer_list<HasTimestamps *>{client.get(), project.get(), task.get(),
                                                                            pause.get(), dayOff.get()}) {
            QCOMPARE(record->createdAt(), AppClock::now());
            QCOMPARE(record->updatedAt(), record->createdAt());
        }
        QCOMPARE(favorite->createdAt(), AppClock::now());
        QVERIFY(client->projects().empty());
        QVERIFY(project->entries().empty());
        QVERIFY(task->entries().empty());
        QCOMPARE(dayOff->secondsOff(), std::nullopt);
        // A task and its favourite joined the project's context when they were made.
        QCOMPARE(task->context(), &f.context);
        QCOMPARE(idsOf(task->favorites()), QSet<QUuid>{favorite->id()});
        QVERIFY(dynamic_cast<HasTimestamps *>(favorite.get()) == nullptr);
    }

    void movingATaskMovesItBetweenProjects()
    {
        StoreFixture f;
        auto first = f.project(QStringLiteral("First"));
        auto second = f.project(QStringLiteral("Second"));
        auto task = f.task(QStringLiteral("Build"), first);
        // Saved first, so that the second save has to change a task already stored rather than
        // write a new one.
        f.context.save();
        task->setProject(second);
        // Both projects' task lists follow the move at once, before the save.
        QVERIFY(first->tasks().empty());
        QCOMPARE(idsOf(second->tasks()), QSet<QUuid>{task->id()});
        f.context.save();
        // A separate context reads the task back, so the check rests on what was stored and not on
        // the object changed above.
        auto readOnly = f.container->makeReadOnlyContext();
        auto stored = readOnly->fetch<StoredTask>().front();
        QCOMPARE(stored->project()->id(), second->id());
    }

    void favoritesAreListedByCreation()
    {
        FixedClock clock(QDateTime::fromString(QStringLiteral("2024-05-01T12:00:00Z"), Qt::ISODate));
        StoreFixture f;
        auto task = f.task(QStringLiteral("Build"), f.project(QStringLiteral("Site")));
        clock.advance(60);
        auto later = StoredFavorite::init(QUuid::createUuid(), task);
        // The clock goes back to 12:00:30, after the first favorite was made at 12:01:00. Creation
        // time and insertion order now disagree, so a list in insertion order would fail.
        clock.advance(-30);
        auto earlier = StoredFavorite::init(QUuid::createUuid(), task);
        f.context.save();
        auto list = f.context.fetch<StoredFavorite>(FetchDescriptor(Predicate(), {ascending("createdAt")}));
        QCOMPARE(list.size(), size_t(2));
        QCOMPARE(list[0].get(), earlier.get());
        QCOMPARE(list[1].get(), later.get());
    }

    void breakKinds_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<BreakKind>("kind");
        QTest::newRow("break") << "break" << BreakKind::regular;
        QTest::newRow("lunch") << "lunch" << BreakKind::lunch;
        QTest::newRow("medical") << "medical" << BreakKind::medical;
        // Text that matches no stored value reads as regular. That covers the empty string, the
        // case name "regular" (stored as "break") and "Lunch", since letter case counts.
        QTest::newRow("empty") << "" << BreakKind::regular;
        QTest::newRow("case name") << "regular" << BreakKind::regular;
        QTest::newRow("letter case") << "Lunch" << BreakKind::regular;
    }
    void breakKinds()
    {
        QFETCH(QString, stored);
        QFETCH(BreakKind, kind);
        // Starts as travel, a kind no row expects, so a setKindRaw() that did nothing would be
        // caught.
        auto pause =
            StoredBreak::init(QUuid::createUuid(), QStringLiteral("2024-05-01"), QDateTime::currentDateTimeUtc(),
                              QDateTime::currentDateTimeUtc(), std::nullopt, BreakKind::travel);
        pause->setKindRaw(stored);
        QCOMPARE(pause->kind(), kind);
        // The raw text stays as it was set even where kind() falls back, so an unknown value is
        // not overwritten by reading it.
        QCOMPARE(pause->kindRaw(), stored);
    }

    void breakKindRawValues()
    {
        QCOMPARE(enumFromRaw<BreakKind>(QStringLiteral("break")), std::optional<BreakKind>(BreakKind::regular));
        // The strict conversion gives nothing for an unknown value; the fallback to regular
        // belongs to kind().
        QCOMPARE(enumFromRaw<BreakKind>(QStringLiteral("regular")), std::nullopt);
        auto pause =
            StoredBreak::init(QUuid::createUuid(), QStringLiteral("2024-05-01"), QDateTime::currentDateTimeUtc(),
                              QDateTime::currentDateTimeUtc(), std::nullopt, BreakKind::lunch);
        pause->setKind(BreakKind::regular);
        QCOMPARE(pause->kindRaw(), QStringLiteral("break"));
        pause->setKind(BreakKind::travel);
        QCOMPARE(pause->kindRaw(), QStringLiteral("travel"));
        // A title still starting with the key prefix would mean that the kind has no text of its
        // own.
        for (BreakKind kind : allCases<BreakKind>())
            QVERIFY(!title(kind).startsWith(QStringLiteral("break.kind.")));
    }

    void breakDuration()
    {
        const QDateTime start = QDateTime::fromString(QStringLiteral("2024-05-01T12:00:00Z"), Qt::ISODate);
        // 90500 ms must come back as 90.5 seconds, so the fraction is not lost.
        auto pause = StoredBreak::init(QUuid::createUuid(), QStringLiteral("2024-05-01"), start, start.addMSecs(90500),
                                       std::nullopt, BreakKind::lunch);
        QCOMPARE(pause->duration(), 90.5);
        pause->setEndedAt(start);
        QCOMPARE(pause->duration(), 0.0);
        // An end before the start gives zero, not minus 60.
        pause->setEndedAt(start.addSecs(-60));
        QCOMPARE(pause->duration(), 0.0);
    }

    void breakKindDefaultsInTheSchema()
    {
        StoreFixture f;
        QSqlQuery insert(f.container->database());
        // Written in plain SQL without a kind column, so the value read back comes from the
        // table's default and not from StoredBreak::init. The id is a blob of 16 bytes, the size
        // of a UUID.
        QVERIFY(insert.exec(QStringLiteral(
            "INSERT INTO \"StoredBreak\" (\"id\",\"spentDate\",\"startedAt\",\"endedAt\",\"createdAt\",\"updatedAt\") "
            "VALUES (x'00112233445566778899aabbccddeeff','2024-05-01',0,1000,0,0)")));
        auto stored = f.context.fetch<StoredBreak>();
        QCOMPARE(stored.size(), size_t(1));
        QCOMPARE(stored.front()->kindRaw(), QStringLiteral("break"));
    }
};

TICKWELL_TEST(CatalogueTest)
#include "CatalogueTest.moc"
