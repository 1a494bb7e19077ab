/*
 * Runs the model's client, project and task operations against a small saved catalogue.
 * CatalogueRecords builds that catalogue afresh for each case, so an operation that deletes or
 * renames cannot affect the next. The permission test keeps its operations as functions taking a
 * CatalogueRecords, which lets one body check them first with their part's access lowered and then
 * with only the other parts lowered. The remaining tests cover partial updates, failed saves and
 * records already deleted, comparing the Outcome and, where records survive, their fields.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "model/StoredClient.h"
#include "platform/AppError.h"

#include <QTest>
#include <functional>

namespace {

const QDateTime noon = QDateTime(QDate(2026, 3, 20), QTime(12, 0), Qt::UTC);

// A client, a project of it and a task of the project, saved.
struct CatalogueRecords {
    // Members are initialised in the order they are declared: the clock before the records that
    // may read it, the fixture before the calls on it, and the project before the task that takes
    // it. Reordering them would break this.
    FixedClock clock{noon};
    AppModelFixture f;
    std::shared_ptr<StoredClient> client = StoredClient::init(QStringLiteral("Acme"), std::nullopt, QUuid::createUuid());
    std::shared_ptr<StoredProject> project = f.project(QStringLiteral("Website"));
    std::shared_ptr<StoredTask> task = f.task(QStringLiteral("Design"), project);

    CatalogueRecords()
    {
        // The client comes straight from StoredClient::init, so it is inserted by hand before the
        // project is linked to it.
        f.context().insert(client);
        project->setClient(client);
        f.commit();
        // These records were written past the model, so its caches have to be read again before
        // its operations are called.
        f.model.reloadCaches();
    }
};

using Operation = std::function<Outcome(CatalogueRecords &)>;

} // namespace

// Lets the function type be a test data column. The alias lives in the unnamed namespace, but the
// macro must be used at global scope.
Q_DECLARE_METATYPE(Operation)

// The catalogue operations the projects window calls, each under its part's access.
class AppModelCatalogueTest : public QObject
{
    Q_OBJECT

private slots:
    // Every operation refuses while its part is not read-write, and runs while it is.
    void permissionMatrix_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<ProfileFeature>("feature");
        // Each entry pairs an operation with the one part whose access decides it; setting a
        // project's colour depends on projectColors, not on projects. The add operations return a
        // result that can carry the new record, so outcome() reduces it to the type the others
        // return.
        const QList<std::tuple<const char *, ProfileFeature, Operation>> operations{
            {"addClient", ProfileFeature::clients,
             [](CatalogueRecords &r) { return r.f.model.addClient(QStringLiteral("Beta"), std::nullopt).outcome(); }},
            {"renameClient", ProfileFeature::clients,
             [](CatalogueRecords &r) { return r.f.model.renameClient(r.client, QStringLiteral("Acme 2")); }},
            {"setClientCode", ProfileFeature::clients,
             [](CatalogueRecords &r) { return r.f.model.setClientCode(r.client, QStringLiteral("AC")); }},
            {"deleteClient", ProfileFeature::clients, [](CatalogueRecords &r) { return r.f.model.deleteClient(r.client); }},
            {"addProject", ProfileFeature::projects,
             [](CatalogueRecords &r) {
                 return r.f.model.addProject(QStringLiteral("New"), nullptr, std::nullopt, true).outcome();
             }},
            {"updateProject", ProfileFeature::projects,
             [](CatalogueRecords &r) {
                 ProjectChanges changes;
                 changes.name = QStringLiteral("Site");
                 return r.f.model.updateProject(r.project->id(), changes);
             }},
            {"deleteProject", ProfileFeature::projects,
             [](CatalogueRecords &r) { return r.f.model.deleteProject(r.project); }},
            {"setProjectColor", ProfileFeature::projectColors,
             [](CatalogueRecords &r) { return r.f.model.setProjectColor(r.project->id(), QStringLiteral("E5484D")); }},
            {"addTask", ProfileFeature::tasks,
             [](CatalogueRecords &r) { return r.f.model.addTask(r.project, QStringLiteral("Review")).outcome(); }},
            {"renameTask", ProfileFeature::tasks,
             [](CatalogueRecords &r) { return r.f.model.renameTask(r.task, QStringLiteral("Review")); }},
            {"deleteTask", ProfileFeature::tasks, [](CatalogueRecords &r) { return r.f.model.deleteTask(r.task); }},
        };
        for (const auto &[name, feature, operation] : operations)
            QTest::newRow(name) << operation << feature;
    }

    void permissionMatrix()
    {
        QFETCH(Operation, operation);
        QFETCH(ProfileFeature, feature);
        // Read-only and unavailable lead to the same refusal.
        for (const FeatureAccess access : {FeatureAccess::readOnly, FeatureAccess::unavailable}) {
            CatalogueRecords r;
            // Access is lowered only after the records have been built, so just the operation
            // under test meets it.
            r.f.provider().capabilitiesValue.setAccess(feature, access);
            QCOMPARE(operation(r), Outcome::refused(QStringLiteral("catalogue.refusal.read_only")));
            // The refusal must come before any record is touched or any deletion is noted for
            // sync.
            QVERIFY(!r.f.context().hasChanges());
            QVERIFY(r.f.provider().recordedDeletions.isEmpty());
        }
        CatalogueRecords r;
        // Another part read-only does not matter.
        for (const ProfileFeature other :
             {ProfileFeature::clients, ProfileFeature::projects, ProfileFeature::projectColors, ProfileFeature::tasks}) {
            // For setProjectColor, for example, clients, projects and tasks become read-only while
            // projectColors keeps the fixture's access, and the call must still succeed.
            if (other != feature)
                r.f.provider().capabilitiesValue.setAccess(other, FeatureAccess::readOnly);
        }
        QVERIFY(operation(r));
    }

    void updateProjectWritesOnlyTheGivenFields()
    {
        CatalogueRecords r;
        // The project gets a code first, so that clearing it below is a visible change.
        r.project->setCode(QStringLiteral("W"));
        r.f.commit();
        ProjectChanges changes;
        // An empty optional assigned to the field means "remove the code". A field never assigned,
        // such as name here, means "leave it as it is".
        changes.code = std::optional<QString>();
        changes.isActive = false;
        QVERIFY(r.f.model.updateProject(r.project->id(), changes));
        QCOMPARE(r.project->name(), QStringLiteral("Website"));
        QCOMPARE(r.project->client(), r.client);
        QCOMPARE(r.project->code(), std::nullopt);
        QVERIFY(!r.project->isActive());
        ProjectChanges noClient;
        // A null client likewise asks for the link to be removed; the update before left the field
        // unassigned, and the client stayed.
        noClient.client = std::shared_ptr<StoredClient>();
        QVERIFY(r.f.model.updateProject(r.project->id(), noClient));
        QCOMPARE(r.project->client(), nullptr);
    }

    void aFailedSaveLeavesTheRecordsAsTheyWere()
    {
        CatalogueRecords r;
        // Set after the records were saved by the constructor, so only the three operations below
        // fail.
        r.f.model.commitPersistOverride = [] { throw AppError::internal(QStringLiteral("disk full")); };
        ProjectChanges changes;
        changes.name = QStringLiteral("Site");
        // Changes a plain field and a link in one update, as the rollback has to restore both.
        changes.client = std::shared_ptr<StoredClient>();
        QCOMPARE(r.f.model.updateProject(r.project->id(), changes),
                 Outcome::reported(QStringLiteral("store.refusal.not_saved")));
        QCOMPARE(r.f.model.renameTask(r.task, QStringLiteral("Review")),
                 Outcome::reported(QStringLiteral("store.refusal.not_saved")));
        QCOMPARE(r.f.model.setClientCode(r.client, QStringLiteral("AC")),
                 Outcome::reported(QStringLiteral("store.refusal.not_saved")));
        // These are the objects held since before the failures, so the rollback must have restored
        // them in memory and not just left the store unwritten.
        QCOMPARE(r.project->name(), QStringLiteral("Website"));
        QCOMPARE(r.project->client(), r.client);
        QCOMPARE(r.task->name(), QStringLiteral("Design"));
        QCOMPARE(r.client->code(), std::nullopt);
    }

    void aRecordGoneMeanwhileIsRefused()
    {
        CatalogueRecords r;
        // The id is taken while the project still exists; the calls below look it up by this id.
        const QUuid id = r.project->id();
        QVERIFY(r.f.model.deleteProject(r.project));
        const Outcome missing = Outcome::refused(QStringLiteral("store.refusal.record_missing"));
        // Even an update with no fields set is refused, so a missing project is not passed off as
        // nothing to do.
        QCOMPARE(r.f.model.updateProject(id, ProjectChanges{}), missing);
        QCOMPARE(r.f.model.setProjectColor(id, std::nullopt), missing);
        // The task was not deleted by itself: it went with its project, so renaming it is refused
        // as well.
        QCOMPARE(r.f.model.renameTask(r.task, QStringLiteral("Review")), missing);
    }
};

TICKWELL_TEST(AppModelCatalogueTest)
#include "AppModelCatalogueTest.moc"
