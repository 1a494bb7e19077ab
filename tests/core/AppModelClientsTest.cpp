/*
 * Adds, renames and deletes clients through the model and compares the store, the model's caches
 * and the provider's records after each step. ClientsFixture starts from Acme and Globex with the
 * provider's list of changes emptied, so counts there belong to the operation under test. Signal
 * spies on the caches show whether the week's entries are told to reload. Refusals must leave the
 * names as they were, and so must saves that fail through commitPersistOverride.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "model/StoredClient.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QDateTime noon = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

// Reads the store rather than the caches, sorted by name, so that expected lists have a fixed
// order.
QStringList clientNames(AppModelFixture &f)
{
    QStringList names;
    for (const auto &client : f.context().fetch<StoredClient>(FetchDescriptor(Predicate(), {ascending("name")})))
        names << client->name();
    return names;
}

// Two saved clients, Acme and Globex, in the model's cache.
struct ClientsFixture : AppModelFixture {
    // Adding through the model fills its caches as well as the store. A FixedClock has to exist
    // before this runs, since the tests compare the clients' update times with it.
    ClientsFixture()
    {
        acme = model.addClient(QStringLiteral("Acme"), std::nullopt).value();
        globex = model.addClient(QStringLiteral("Globex"), std::nullopt).value();
        // Drops the reports of the two additions, so that tests can expect an empty list or a
        // single entry.
        provider().recordedChanges.clear();
    }
    std::shared_ptr<StoredClient> acme;
    std::shared_ptr<StoredClient> globex;
};

} // namespace

// Adding, renaming and deleting clients under names unique without regard to case.
class AppModelClientsTest : public QObject
{
    Q_OBJECT

private slots:
    void addTrimsTheNameAndKeepsTheCode()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        // The name loses its outer white space, but the code is stored exactly as given, spaces
        // included.
        const auto added = f.model.addClient(QStringLiteral("  Acme Ltd\n"), QStringLiteral(" A-1 "));
        QVERIFY(added);
        QCOMPARE(added.value()->name(), QStringLiteral("Acme Ltd"));
        QCOMPARE(added.value()->code(), std::optional<QString>(QStringLiteral(" A-1 ")));
        QCOMPARE(added.value()->createdAt(), noon);
        QCOMPARE(clientNames(f), QStringList{QStringLiteral("Acme Ltd")});
        // The pointers are compared, so the cache must hold the very object that was handed back.
        QCOMPARE(f.model.caches().clients(), std::vector<std::shared_ptr<StoredClient>>{added.value()});
        const QSet<SyncRecordReference> reported{SyncRecordReference{SyncRecordKind::client, added.value()->id()}};
        QCOMPARE(f.provider().recordedChanges, QList<QSet<SyncRecordReference>>{reported});
    }

    void addRefusesEmptyAndTakenNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("spaces and line breaks")
            << QStringLiteral(" \n\t ") << QStringLiteral("client.refusal.name_empty");
        QTest::newRow("same name in capitals") << QStringLiteral("ACME") << QStringLiteral("client.refusal.name_taken");
        // The name has to be trimmed before it is compared; otherwise the spaces would let a
        // second "globex" through.
        QTest::newRow("same name with spaces around")
            << QStringLiteral("  globex ") << QStringLiteral("client.refusal.name_taken");
    }

    void addRefusesEmptyAndTakenNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        FixedClock clock(noon);
        ClientsFixture f;
        const auto added = f.model.addClient(name, std::nullopt);
        QVERIFY(!added);
        QCOMPARE(added.outcome(), Outcome::refused(reason));
        QVERIFY(added.outcome().reasonText() != reason);
        QCOMPARE(clientNames(f), QStringList({QStringLiteral("Acme"), QStringLiteral("Globex")}));
        QVERIFY(f.provider().recordedChanges.isEmpty());
        QVERIFY(!f.context().hasChanges());
    }

    void rename_data()
    {
        QTest::addColumn<QString>("name");
        // An empty reason stands for a rename that succeeds.
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("saved");
        QTest::newRow("new name, trimmed")
            << QStringLiteral(" Initech\n") << QString() << QStringLiteral("Initech") << true;
        // The client being renamed is left out of the search for taken names. "ACME" differs from
        // the stored "Acme", so it is saved.
        QTest::newRow("own name in other case")
            << QStringLiteral("ACME") << QString() << QStringLiteral("ACME") << true;
        // Once trimmed, this equals the stored name: the rename succeeds with nothing to save,
        // report or reload.
        QTest::newRow("own name exactly") << QStringLiteral("  Acme ") << QString() << QStringLiteral("Acme") << false;
        QTest::newRow("spaces only") << QStringLiteral("   ") << QStringLiteral("client.refusal.name_empty")
                                     << QStringLiteral("Acme") << false;
        QTest::newRow("other client's name in other case")
            << QStringLiteral("globex") << QStringLiteral("client.refusal.name_taken") << QStringLiteral("Acme")
            << false;
    }

    void rename()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QFETCH(QString, stored);
        QFETCH(bool, saved);
        FixedClock clock(noon);
        ClientsFixture f;
        // The clients were made at 12:00 and the rename happens at 12:01, so the update time shows
        // whether it was written.
        clock.advance(60);
        // Created after the fixture, so signals from adding the two clients are not counted.
        QSignalSpy weeks(&f.model.caches(), &StoreCaches::weeksChanged);

        const Outcome outcome = f.model.renameClient(f.acme, name);
        QCOMPARE(outcome, reason.isEmpty() ? Outcome::done() : Outcome::refused(reason));
        QCOMPARE(f.acme->name(), stored);
        QVERIFY(!f.context().hasChanges());
        QCOMPARE(f.provider().recordedChanges.size(), saved ? 1 : 0);
        QCOMPARE(f.acme->updatedAt(), saved ? noon.addSecs(60) : noon);
        // The week's entries show client names: they are read again after a rename.
        QCOMPARE(weeks.isEmpty(), !saved);
        QStringList expected{stored, QStringLiteral("Globex")};
        // A new name can change the order: "Initech" is put in front of "Globex" above but comes
        // after it in the store's sorted list.
        expected.sort();
        QCOMPARE(clientNames(f), expected);
    }

    void deleteKeepsProjectsWithoutClient()
    {
        FixedClock clock(noon);
        ClientsFixture f;
        auto project = f.project(QStringLiteral("Website"));
        project->setClient(f.acme);
        f.commit();
        // The project was made and linked outside the model, so the cache must be reloaded for the
        // project to be found there after the deletion.
        f.model.caches().reloadProjects();
        QSignalSpy weeks(&f.model.caches(), &StoreCaches::weeksChanged);
        // Together with the new spy, this leaves only what the deletion itself causes.
        f.provider().calls.clear();

        QVERIFY(f.model.deleteClient(f.acme));
        QCOMPARE(f.provider().recordedDeletions,
                 QList<SyncRecordReference>({SyncRecordReference{SyncRecordKind::client, f.acme->id()}}));
        // The deletion is noted first, while the client's record still exists, and the saved
        // change is reported after it.
        QCOMPARE(f.provider().calls, QStringList({QStringLiteral("recordDeletion"), QStringLiteral("recordChange")}));
        QCOMPARE(clientNames(f), QStringList{QStringLiteral("Globex")});
        QCOMPARE(f.model.caches().clients(), std::vector<std::shared_ptr<StoredClient>>{f.globex});
        QCOMPARE(f.model.caches().projects(), std::vector<std::shared_ptr<StoredProject>>{project});
        // Deleting the client empties the project's link but leaves the project in place.
        QVERIFY(!project->client());
        QVERIFY(!weeks.isEmpty());
        QVERIFY(!f.context().hasChanges());

        // The fixture's pointer outlives the row, so the same client can be passed again; the
        // model must notice that its record has gone.
        QCOMPARE(f.model.deleteClient(f.acme), Outcome::refused(QStringLiteral("store.refusal.record_missing")));
        QCOMPARE(f.model.renameClient(f.acme, QStringLiteral("Back")),
                 Outcome::refused(QStringLiteral("store.refusal.record_missing")));
        QCOMPARE(f.provider().recordedDeletions.size(), 1);
    }

    void deleteWithoutSyncModel()
    {
        FixedClock clock(noon);
        ClientsFixture f;
        // Both clients were added with sync in place; from here the deletion has to do without it,
        // and none is noted.
        f.model.setSync(nullptr);
        QVERIFY(f.model.deleteClient(f.globex));
        QCOMPARE(clientNames(f), QStringList{QStringLiteral("Acme")});
        QVERIFY(f.provider().recordedDeletions.isEmpty());
    }

    void failedSaveIsReported()
    {
        FixedClock clock(noon);
        ClientsFixture f;
        // Acme and Globex are already saved, so each of the three operations below fails on its
        // own change alone.
        f.model.commitPersistOverride = [] { throw AppError::internal(QStringLiteral("disk full")); };
        const Outcome notSaved = Outcome::reported(QStringLiteral("store.refusal.not_saved"));

        // The added client is not handed back: the rollback has taken it out of the store.
        const auto added = f.model.addClient(QStringLiteral("Initech"), std::nullopt);
        QVERIFY(!added);
        QCOMPARE(added.outcome(), notSaved);
        // This message takes two values, what was being saved and the cause thrown by the
        // override, in that order.
        QCOMPARE(*f.model.pending().errorMessage,
                 localizedText(QStringLiteral("store.error.save_named"),
                               {QStringLiteral("clients"), QStringLiteral("disk full")}));
        QCOMPARE(f.model.renameClient(f.acme, QStringLiteral("Acme Ltd")), notSaved);
        QCOMPARE(f.model.deleteClient(f.globex), notSaved);

        QCOMPARE(f.acme->name(), QStringLiteral("Acme"));
        QCOMPARE(clientNames(f), QStringList({QStringLiteral("Acme"), QStringLiteral("Globex")}));
        // Two cached clients mean that Initech did not stay in the cache and that Globex did not
        // drop out of it.
        QCOMPARE(f.model.caches().clients().size(), size_t(2));
        QVERIFY(!f.context().hasChanges());
    }
};

TICKWELL_TEST(AppModelClientsTest)
#include "AppModelClientsTest.moc"
