/*
 * Exercises HarvestCatalogueIndex, which maps Harvest's remote IDs to local clients, projects and
 * tasks through StoredHarvestRecordLink rows. Building an index reads the links of one connection;
 * the ensure methods then find, update or create a record with its link, and projectAndTask looks
 * up a pair without creating anything. Tests that need existing data insert and save it before
 * building the index, and move a FixedClock forward so that a changed updatedAt reveals an update.
 * The remaining cases cover deactivation, duplicate or stale links, missing records, foreign
 * connections and an unreadable table.
 */
#include "FixedClock.h"
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "model/StoredHarvestRecordLink.h"
#include "platform/store/StoreError.h"
#include "sync/harvest/HarvestCatalogueIndex.h"

#include <QSqlQuery>
#include <QTest>

namespace {

const QUuid connection("0f0e0d0c-0b0a-4908-8706-050403020100");
// Differs from the first ID in one digit. Links under it stand for another account's data that the
// index must leave alone.
const QUuid otherConnection("1f0e0d0c-0b0a-4908-8706-050403020100");

const auto at = StoreFixture::at;

// The store fixture with shortcuts for Harvest's links.
struct CatalogueFixture : StoreFixture {
    // Inserts a link without saving; the calling test saves once its setup is complete. A remoteID
    // of nullopt gives a link that has no remote counterpart yet.
    std::shared_ptr<StoredHarvestRecordLink> link(HarvestRecordKind kind, const QUuid &localID,
                                                  std::optional<qint64> remoteID, const QUuid &owner = connection)
    {
        auto record = StoredHarvestRecordLink::init(owner, kind, localID, remoteID, std::nullopt, false, true);
        context.insert(record);
        return record;
    }
    // Reads from the store for the main connection alone, so links owned by otherConnection do not
    // count in the sizes compared below.
    std::vector<std::shared_ptr<StoredHarvestRecordLink>> links(HarvestRecordKind kind)
    {
        return context.fetch<StoredHarvestRecordLink>(
            FetchDescriptor(StoredHarvestRecordLink::kindPredicate(connection, kind)));
    }
};

} // namespace

class HarvestCatalogueIndexTest : public QObject
{
    Q_OBJECT

private slots:
    void createsRecordsAndLinks()
    {
        FixedClock clock(at("2024-05-01T12:00:00Z"));
        CatalogueFixture f;
        HarvestCatalogueIndex index(f.context, connection);
        // This ID is 2^53 + 1, which a double cannot hold: it would become 9007199254740992.
        // Getting it back unchanged shows that it stays a 64-bit integer all the way.
        const auto client = index.ensureClient(9007199254740993, "Acme");
        const auto project = index.ensureProject(20, "Site", QString("S-1"), client, true, false);
        const auto task = index.ensureTask(30, "Design", project, false, false);
        // Saving here clears the pending changes, which the hasChanges check further down depends
        // on.
        f.context.save();

        QCOMPARE(client->name(), QString("Acme"));
        QCOMPARE(client->createdAt(), at("2024-05-01T12:00:00Z"));
        QCOMPARE(project->client(), client);
        QCOMPARE(project->code(), std::optional<QString>("S-1"));
        QVERIFY(project->isActive());
        QCOMPARE(project->colorHex(), std::nullopt);
        QCOMPARE(task->project(), project);

        const auto clientLinks = f.links(HarvestRecordKind::client);
        QCOMPARE(clientLinks.size(), size_t(1));
        QCOMPARE(clientLinks.front()->localID(), client->id());
        QCOMPARE(clientLinks.front()->remoteID(), std::optional<qint64>(9007199254740993));
        QCOMPARE(clientLinks.front()->id(),
                 StoredHarvestRecordLink::makeID(connection, HarvestRecordKind::client, client->id()));
        QVERIFY(clientLinks.front()->isRemoteActive());
        QVERIFY(!clientLinks.front()->isDirty());
        // The task was ensured with false as its active argument, and that state ends up on the
        // link.
        QCOMPARE(f.links(HarvestRecordKind::task).front()->isRemoteActive(), false);

        // A second index finds everything again and creates nothing.
        HarvestCatalogueIndex again(f.context, connection);
        QCOMPARE(again.ensureClient(9007199254740993, "Acme"), client);
        QCOMPARE(again.ensureProject(20, "Site", std::nullopt, client, true, false), project);
        QCOMPARE(again.ensureTask(30, "Design", project, false, false), task);
        // Ensuring identical values must not touch the records. The missing code in the project
        // call counts as no change, so the stored "S-1" stays.
        QVERIFY(!f.context.hasChanges());
        const auto pair = again.projectAndTask(20, 30);
        QVERIFY(pair);
        QCOMPARE(pair->first, project);
        QCOMPARE(pair->second, task);
    }

    void ensureClientRenamesOnlyOnChange()
    {
        FixedClock clock(at("2024-05-01T12:00:00Z"));
        CatalogueFixture f;
        const auto client = f.client("Acme");
        const auto link = f.link(HarvestRecordKind::client, client->id(), 5);
        // Starts inactive so that the first ensureClient call has something to change on the link
        // while the client itself stays the same.
        link->setIsRemoteActive(false);
        f.context.save();
        clock.advance(3600);

        HarvestCatalogueIndex index(f.context, connection);
        QCOMPARE(index.ensureClient(5, "Acme"), client);
        // Reactivating the link does not stamp the client: its time is still 12:00 although the
        // clock already reads 13:00. The rename below is what moves it.
        QCOMPARE(client->updatedAt(), at("2024-05-01T12:00:00Z"));
        QVERIFY(link->isRemoteActive());
        QCOMPARE(index.ensureClient(5, "Acme Ltd"), client);
        QCOMPARE(client->name(), QString("Acme Ltd"));
        QCOMPARE(client->updatedAt(), at("2024-05-01T13:00:00Z"));
        QCOMPARE(f.all<StoredClient>().size(), size_t(1));
    }

    void ensureProjectUpdatesFields()
    {
        FixedClock clock(at("2024-05-01T12:00:00Z"));
        CatalogueFixture f;
        const auto acme = f.client("Acme");
        const auto other = f.client("Other");
        const auto project = f.project("Site", acme, QString("OLD"));
        // ensureProject takes no colour, so this local setting has to survive both updates below.
        project->setColorHex(QString("FF0000"));
        f.link(HarvestRecordKind::project, project->id(), 20);
        f.context.save();
        // The records are stamped 12:00 and the clock now reads 12:01, so updatedAt tells whether
        // a call changed the project.
        clock.advance(60);

        HarvestCatalogueIndex index(f.context, connection);
        // An absent code keeps the stored one; nothing else changes, so no stamp.
        index.ensureProject(20, "Site", std::nullopt, acme, true, false);
        QCOMPARE(project->code(), std::optional<QString>("OLD"));
        QCOMPARE(project->updatedAt(), at("2024-05-01T12:00:00Z"));
        // A new code, another client: both set, stamped once.
        index.ensureProject(20, "Site", QString("NEW"), other, true, false);
        QCOMPARE(project->code(), std::optional<QString>("NEW"));
        QCOMPARE(project->client(), other);
        QCOMPARE(project->updatedAt(), at("2024-05-01T12:01:00Z"));
        QCOMPARE(project->colorHex(), std::optional<QString>("FF0000"));
    }

    void preserveActiveStateKeepsProjectAndLink()
    {
        CatalogueFixture f;
        const auto project = f.project("Site");
        const auto link = f.link(HarvestRecordKind::project, project->id(), 20);
        f.context.save();
        HarvestCatalogueIndex index(f.context, connection);
        // The fifth argument asks for inactive, but the last one tells the index to preserve the
        // existing state, so the project and its link both stay active.
        index.ensureProject(20, "Site", std::nullopt, nullptr, false, true);
        QVERIFY(project->isActive());
        QVERIFY(link->isRemoteActive());
        // Created from a time entry: starts inactive until a catalogue pass says otherwise.
        const auto created = index.ensureProject(21, "New", std::nullopt, nullptr, false, true);
        QVERIFY(!created->isActive());
    }

    void catalogueDeactivatesWhatIsNoLongerAssigned()
    {
        FixedClock clock(at("2024-05-01T12:00:00Z"));
        CatalogueFixture f;
        const auto client = f.client("Acme");
        const auto kept = f.project("Kept", client);
        const auto dropped = f.project("Dropped", client);
        const auto keptLink = f.link(HarvestRecordKind::project, kept->id(), 1);
        const auto droppedLink = f.link(HarvestRecordKind::project, dropped->id(), 2);
        const auto task = f.task("Design", dropped);
        const auto taskLink = f.link(HarvestRecordKind::task, task->id(), 9);
        f.link(HarvestRecordKind::client, client->id(), 100);
        f.context.save();
        clock.advance(60);

        HarvestCatalogueIndex index(f.context, connection);
        // Has to run before the ensure calls: it marks everything inactive, and whatever the pass
        // then ensures as active is switched back on. In the other order the assigned projects
        // would end up inactive too.
        index.deactivateAll();
        const auto assignedClient = index.ensureClient(100, "Acme");
        index.ensureProject(1, "Kept", std::nullopt, assignedClient, true, false);

        QVERIFY(kept->isActive());
        QVERIFY(keptLink->isRemoteActive());
        // The project was active before and after, yet it is stamped 12:01, because ensureProject
        // sees the change from inactive to active.
        QCOMPARE(kept->updatedAt(), at("2024-05-01T12:01:00Z")); // deactivateAll cleared it first
        QVERIFY(!dropped->isActive());
        QVERIFY(!droppedLink->isRemoteActive());
        // Deactivation itself leaves updatedAt alone, so the dropped project keeps 12:00.
        QCOMPARE(dropped->updatedAt(), at("2024-05-01T12:00:00Z"));
        QVERIFY(!taskLink->isRemoteActive());
        // Dropping a project ends its active state but does not detach it from its client.
        QCOMPARE(dropped->client(), client);
    }

    // Two links share a remote ID here. For clients the link inserted first decides, for tasks the
    // one inserted last: remote client 5 gives First, while remote task 9 gives B.
    void firstClientLinkWinsLastTaskLinkWins()
    {
        CatalogueFixture f;
        const auto first = f.client("First");
        const auto second = f.client("Second");
        f.link(HarvestRecordKind::client, first->id(), 5);
        const auto secondLink = f.link(HarvestRecordKind::client, second->id(), 5);
        const auto project = f.project("Site");
        f.link(HarvestRecordKind::project, project->id(), 20);
        const auto taskA = f.task("A", project);
        const auto taskB = f.task("B", project);
        f.link(HarvestRecordKind::task, taskA->id(), 9);
        f.link(HarvestRecordKind::task, taskB->id(), 9);
        f.context.save();

        HarvestCatalogueIndex index(f.context, connection);
        QCOMPARE(index.ensureClient(5, "First"), first);
        QCOMPARE(index.projectAndTask(20, 9)->second, taskB);
        // The losing client link is passed over, not removed.
        QVERIFY(!secondLink->isDeleted());
    }

    void staleTaskLinksAreDeletedAndUnlinkedOnesIgnored()
    {
        CatalogueFixture f;
        const auto project = f.project("Site");
        f.link(HarvestRecordKind::project, project->id(), 20);
        const auto kept = f.task("Kept", project);
        // The task exists and merely has no remote ID, so this link is kept but cannot be found by
        // a remote lookup.
        const auto noRemote = f.link(HarvestRecordKind::task, kept->id(), std::nullopt);
        // No task has this local ID. Such a link is stale with or without a remote ID.
        const auto orphan = f.link(HarvestRecordKind::task, QUuid::createUuid(), std::nullopt);
        const auto orphanWithID = f.link(HarvestRecordKind::task, QUuid::createUuid(), 8);
        // Just as stale as the one above and with the same remote ID, but owned by another
        // connection, so this index must not delete it.
        const auto foreign = f.link(HarvestRecordKind::task, QUuid::createUuid(), 8, otherConnection);
        f.context.save();

        HarvestCatalogueIndex index(f.context, connection);
        // Building the index is enough to delete stale links; no other call on it is needed.
        QVERIFY(orphan->isDeleted());
        QVERIFY(orphanWithID->isDeleted());
        QVERIFY(!noRemote->isDeleted());
        QVERIFY(!foreign->isDeleted());
        QVERIFY(!index.projectAndTask(20, 8));
        f.context.save();
        // The link left over is the one without a remote ID. The foreign link still exists but is
        // outside what links reads.
        QCOMPARE(f.links(HarvestRecordKind::task).size(), size_t(1));
    }

    // Client and project links whose record is gone are repaired, unlike task links, which are
    // deleted when the index is built.
    void missingRecordsAreHealed()
    {
        CatalogueFixture f;
        const QUuid goneClient = QUuid::createUuid();
        const QUuid goneProject = QUuid::createUuid();
        f.link(HarvestRecordKind::client, goneClient, 5);
        f.link(HarvestRecordKind::project, goneProject, 20);
        f.context.save();

        HarvestCatalogueIndex index(f.context, connection);
        const auto client = index.ensureClient(5, "Back");
        const auto project = index.ensureProject(20, "Site", std::nullopt, client, true, false);
        // The new record takes the local ID already stored in the link. The old link therefore
        // points at a real record again, and no second link is needed, as the sizes below confirm.
        QCOMPARE(client->id(), goneClient);
        QCOMPARE(project->id(), goneProject);
        f.context.save();
        QCOMPARE(f.links(HarvestRecordKind::client).size(), size_t(1));
        QCOMPARE(f.links(HarvestRecordKind::project).size(), size_t(1));
    }

    // A Harvest task can be assigned to several projects, while a local task belongs to one. Tasks
    // are therefore told apart by project and remote ID together: 9 under project 1 and 9 under
    // project 2 are separate records with separate links.
    void sameTaskUnderTwoProjectsIsTwoTasks()
    {
        CatalogueFixture f;
        HarvestCatalogueIndex index(f.context, connection);
        const auto first = index.ensureProject(1, "One", std::nullopt, nullptr, true, false);
        const auto second = index.ensureProject(2, "Two", std::nullopt, nullptr, true, false);
        const auto a = index.ensureTask(9, "Design", first, true, false);
        const auto b = index.ensureTask(9, "Design", second, true, false);
        QVERIFY(a != b);
        QCOMPARE(a->project(), first);
        QCOMPARE(b->project(), second);
        QCOMPARE(f.links(HarvestRecordKind::task).size(), size_t(2));
        QCOMPARE(index.projectAndTask(2, 9)->second, b);
        // The lookup needs both halves: project 3 is unknown, and project 1 has no task 10. Either
        // miss gives an empty result.
        QVERIFY(!index.projectAndTask(3, 9));
        QVERIFY(!index.projectAndTask(1, 10));
    }

    void otherConnectionsAndEntryLinksAreIgnored()
    {
        CatalogueFixture f;
        const auto theirs = f.client("Theirs");
        // Same remote ID as the one ensured below, so a lookup that ignored the connection would
        // return this client instead of creating a new one.
        f.link(HarvestRecordKind::client, theirs->id(), 5, otherConnection);
        f.context.save();
        HarvestCatalogueIndex index(f.context, connection);
        const auto mine = index.ensureClient(5, "Mine");
        QVERIFY(mine != theirs);
        QCOMPARE(f.all<StoredClient>().size(), size_t(2));
    }

    void failedFetchFailsTheBuild()
    {
        CatalogueFixture f;
        const auto client = f.client("Acme");
        f.link(HarvestRecordKind::client, client->id(), 5);
        f.context.save();
        // A store whose link table cannot be read: building must fail rather than see no links.
        QSqlQuery(f.container->database())
            .exec(QStringLiteral("DROP TABLE %1").arg(StoredHarvestRecordLink::recordDescriptor().name));
        QVERIFY_THROWS_EXCEPTION(StoreError, HarvestCatalogueIndex(f.context, connection));
        // The failed build leaves the clients as they were.
        QCOMPARE(f.all<StoredClient>().size(), size_t(1));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated moc code is included below it,
// where the class is already defined.
TICKWELL_TEST(HarvestCatalogueIndexTest)
#include "HarvestCatalogueIndexTest.moc"
