/*
 * Checks the bookkeeping that tells a sync provider which records to push: one row per record,
 * holding a server revision, a dirty flag and a pending deletion flag. Most tests build a
 * `ServerSyncScene`, call the provider directly and read the rows back after a save. The
 * capabilities test instead writes rights to the config and reloads the provider. The last test
 * goes through the application model, with the provider reached through an owner, to see that a
 * failed row lookup stops the save.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "ServerSyncScene.h"
#include "TestRegistry.h"
#include "model/StoredTevraSentChange.h"
#include "sync/SyncProviderOwner.h"
#include "text/UuidText.h"
#include "time/AppClock.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// Before: no row, or a row with its revision and flags.
struct RowState {
    // Field order matters: the data rows fill this by position, so `{true, 7, false, false}` is an
    // existing clean row at revision 7 and `unanswered` stays false.
    bool exists = false;
    qint64 rev = 0;
    bool dirty = false;
    bool deletion = false;
    // A push carried it, and its answer never came.
    bool unanswered = false;
    // `unanswered` is compared too, but it is never read back from a row, so an expected "after"
    // state must leave it false.
    bool operator==(const RowState &) const = default;
};

// Owns a real provider for the application model.
class RealProviderOwner final : public SyncProviderOwner
{
public:
    // `held` must be set before the model asks for the provider, since this dereferences it
    // unchecked.
    SyncProvider &provider() const override { return *held; }
    void reloadProvider(bool) override {}
    std::shared_ptr<SyncProvider> held;
};

} // namespace

// QtTest needs the metatype to carry a `RowState` through a data column, and the macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(RowState)

class ServerSyncRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void transitions_data()
    {
        QTest::addColumn<RowState>("before");
        QTest::addColumn<bool>("deletion");
        QTest::addColumn<RowState>("after");
        const RowState none;
        QTest::newRow("change, no row: a new dirty row") << none << false << RowState{true, 0, true, false};
        QTest::newRow("change of a clean row keeps its rev")
            << RowState{true, 7, false, false} << false << RowState{true, 7, true, false};
        // A pending deletion outlasts a later change: the flag stays set, so the record is not
        // revived.
        QTest::newRow("change of a row pending deletion")
            << RowState{true, 3, true, true} << false << RowState{true, 3, true, true};
        QTest::newRow("deletion, no row") << none << true << none;
        // Never sent: the server cannot hold it.
        QTest::newRow("deletion of an earlier row at revision 0") << RowState{true, 0, true, false} << true << none;
        // Its create may have been applied with the answer lost: the deletion goes out.
        QTest::newRow("deletion of a row at revision 0 whose create went unanswered")
            << RowState{true, 0, true, false, true} << true << RowState{true, 0, true, true};
        QTest::newRow("deletion of a known row")
            << RowState{true, 3, false, false} << true << RowState{true, 3, true, true};
    }
    void transitions()
    {
        QFETCH(RowState, before);
        QFETCH(bool, deletion);
        ServerSyncScene s(false);
        // No entry with this ID is ever stored; the bookkeeping works from kind and ID alone.
        const SyncRecordReference reference{SyncRecordKind::entry, QUuid::createUuid()};
        // A row there before is one of an earlier run of the application.
        if (before.exists) {
            const auto row = StoredTevraSyncRecord::init(s.host.profileID, reference.kind, reference.localID,
                                                         before.rev, before.dirty, before.deletion);
            s.context().insert(row);
            if (before.unanswered)
                s.context().insert(StoredTevraSentChange::init(row->id(), s.host.profileID, QStringLiteral("{}")));
            s.context().save();
            // Replaces the provider the scene built before the row existed, so the one under test
            // starts with the row already saved.
            s.makeProvider();
        }
        if (deletion)
            s.provider->recordDeletion(reference);
        else
            s.provider->recordChange({reference});
        s.context().save();

        const auto row = s.provider->syncRecord(reference);
        const RowState after =
            row ? RowState{true, row->serverRev(), row->isDirty(), row->isDeletionPending()} : RowState{};
        QTEST(after, "after");
        // The lookup above returns a single row, so a duplicate would only show in the count. Zero
        // is right where a deletion leaves no row.
        QVERIFY(s.context().fetchCount<StoredTevraSyncRecord>() <= 1);
    }

    void oneRowPerRecordUnderItsKey()
    {
        ServerSyncScene s(false);
        const QUuid id = QUuid::createUuid();
        const SyncRecordReference entry{SyncRecordKind::entry, id};
        s.provider->recordChange({entry, {SyncRecordKind::client, QUuid::createUuid()}});
        s.provider->recordChange({entry}); // before the save: still one row
        s.context().save();
        QCOMPARE(s.context().fetchCount<StoredTevraSyncRecord>(), 2);
        QCOMPARE(s.provider->syncRecord(entry)->id(),
                 uuidLower(s.host.profileID) + QStringLiteral(":entry:") + uuidLower(id));
    }

    void manyReferencesInOneFetch()
    {
        ServerSyncScene s(false);
        QSet<SyncRecordReference> references;
        for (int i = 0; i < 1200; ++i)
            references.insert({SyncRecordKind::entry, QUuid::createUuid()});
        // Taken as a baseline, because building the scene may already have fetched.
        const quint64 fetches = s.context().fetchesMade();
        s.provider->recordChange(references);
        // 1200 ids in at most 3 fetches means slices of at least 400; a lookup per reference would
        // need 1200.
        QVERIFY(s.context().fetchesMade() - fetches <= 3); // one per slice of ids
        s.context().save();
        QCOMPARE(s.context().fetchCount<StoredTevraSyncRecord>(), 1200);
    }

    void capabilitiesFollowTheRights_data()
    {
        QTest::addColumn<bool>("paired");
        QTest::addColumn<bool>("editProjects");
        QTest::addColumn<bool>("projectsWritable");
        QTest::newRow("projects read-only") << true << false << false;
        // `editProjects` is false here as well, yet projects stay writable: the stored rights bind
        // only a paired profile.
        QTest::newRow("unpaired: every feature") << false << false << true;
    }
    void capabilitiesFollowTheRights()
    {
        QFETCH(bool, paired);
        QFETCH(bool, editProjects);
        ServerSyncScene s(paired);
        const SyncConfig config{s.host.profileID};
        config.setCanEditClients(true);
        config.setCanEditProjects(editProjects);
        config.setCanEditTasks(true);
        // The scene made its provider before these rights were set, so it has to read them again.
        s.provider->reloadFromConfig();
        const ProfileCapabilities capabilities = s.provider->capabilities();
        QFETCH(bool, projectsWritable);
        const FeatureAccess projects = projectsWritable ? FeatureAccess::readWrite : FeatureAccess::readOnly;
        QCOMPARE(capabilities.projects, projects);
        QCOMPARE(capabilities.projectColors, projects);
        QCOMPARE(capabilities.clients, FeatureAccess::readWrite);
        QCOMPARE(capabilities.tasks, FeatureAccess::readWrite);
        QCOMPARE(capabilities.timeEntries, FeatureAccess::readWrite);
        QVERIFY(!capabilities.requiresTaskForTimeEntries);
        QCOMPARE(s.provider->isConnected(), paired);
        QCOMPARE(s.provider->syncSupport(), SyncSupport::make(SyncFeatureSupport::bidirectional));
    }

    // With the model's save path: a lookup that cannot read refuses the save instead of committing
    // a duplicate key or a deletion the server never hears of.
    void failingLookupRefusesTheSave()
    {
        FixedClock clock(QDateTime(QDate(2025, 3, 3), QTime(10, 0), Qt::UTC));
        AppModelFixture f;
        RealProviderOwner owner;
        owner.held = std::make_shared<TevraServerSyncProvider>(f.model, TevraServerSyncProvider::Options{});
        f.model.setSync(&owner);
        const auto entry = f.entry(AppClock::now(), 3600);
        QVERIFY(f.model.save());
        // Shows that the model's save reached the provider: the new entry has its dirty row while
        // the table still exists.
        QCOMPARE(FakeSyncServer::dirtyRows(f.context()).size(), 1);

        // Dropped through the SQL connection beneath the context, so the next row lookup fails
        // while the model's other tables keep working.
        QVERIFY(QSqlQuery(f.model.store().container().database())
                    .exec(QStringLiteral("DROP TABLE \"StoredTevraSyncRecord\"")));
        const auto added = f.model.addClient(QStringLiteral("Acme"), std::nullopt);
        QVERIFY(!added.succeeded());
        QVERIFY(f.model.pending().errorMessage.has_value());
        // Clears the first refusal's message before the second attempt.
        f.model.setErrorMessage(QString());
        QVERIFY(!f.model.deleteEntry(entry).succeeded());
        // The refused deletion must also leave the entry in memory undeleted, not just report
        // failure.
        QVERIFY(!entry->isDeleted());
        // The model was given the address of `owner`, which is declared after the fixture and so
        // destroyed before it.
        f.model.setSync(nullptr);
    }
};

// The `.moc` include has to follow the class, because `Q_OBJECT` is used in a source file here.
TICKWELL_TEST(ServerSyncRecordsTest)
#include "ServerSyncRecordsTest.moc"
