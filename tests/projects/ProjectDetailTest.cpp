/*
 * Tests the logic behind the project form without a window. DetailScene creates one project,
 * open() saves it and builds a ProjectDetail on its id, and a callback counts the structural
 * changes the detail reports. Names and codes stay in the detail until a commit call writes them
 * to the record, so tests look at both sides. Access comes from the fake provider, whose
 * stateChanged signal makes the detail and the list forms answer by the new permissions. Delete
 * actions are split into a question, which supplies the message, and a confirmation, which does
 * the work.
 */
#include "CatalogueScene.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "projects/ClientsForm.h"
#include "projects/ProjectDetail.h"
#include "projects/ProjectsTasksForm.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Lists the names held by the records, in row order, leaving out task text that is typed but not
// committed.
QStringList taskNames(const ProjectDetail &detail)
{
    QStringList list;
    for (const auto &row : detail.taskRows())
        list << row.storedName;
    return list;
}

// The order of the members matters: project is created through s, so s must be initialised first.
// The callback made in open() captures this, so the scene must stay where it is and outlive the
// detail. Declaring the scene before the detail ensures that, as locals are destroyed in reverse
// order.
struct DetailScene {
    CatalogueScene s;
    std::shared_ptr<StoredProject> project = s.project(QStringLiteral("Website"));
    int structuralChanges = 0;

    // Commits before building the detail, so whatever a test adds to the scene beforehand is
    // already saved and in the caches.
    std::unique_ptr<ProjectDetail> open()
    {
        s.commit();
        return std::make_unique<ProjectDetail>(s.f.model, s.access, project->id(), [this] { ++structuralChanges; });
    }
};

} // namespace

// The project form's logic: access, commits on Return only, tasks, colours and the questions
// before deleting.
class ProjectDetailTest : public QObject
{
    Q_OBJECT

private slots:
    // Provider kind × access of the four parts → banner, enabled parts, add sections, swatches.
    void readOnlyMatrix_data()
    {
        QTest::addColumn<SyncProviderKind>("kind");
        QTest::addColumn<FeatureAccess>("clients");
        QTest::addColumn<FeatureAccess>("projects");
        QTest::addColumn<FeatureAccess>("tasks");
        QTest::addColumn<FeatureAccess>("colours");
        QTest::addColumn<QString>("bannerKey");
        const auto rw = FeatureAccess::readWrite;
        const auto ro = FeatureAccess::readOnly;
        const auto na = FeatureAccess::unavailable;
        const auto local = SyncProviderKind::local;
        const auto server = SyncProviderKind::tevraServer;
        const auto harvest = SyncProviderKind::harvest;
        // Marks rows that expect no banner; the test looks the key up only when a banner is due.
        const QString none;
        const QString own = QStringLiteral("projects.read_only");
        const QString fromHarvest = QStringLiteral("sync.harvest.read_only");
        QTest::newRow("local, all read-write") << local << rw << rw << rw << rw << none;
        // Colours stay writable while the other parts are read-only, so this row expects a banner
        // and enabled swatches together.
        QTest::newRow("harvest as it reports") << harvest << ro << ro << ro << rw << fromHarvest;
        QTest::newRow("server, no edit role") << server << ro << ro << ro << ro << own;
        // Projects are writable and tasks are not: the details stay enabled, yet the banner
        // appears because one of the two is restricted.
        QTest::newRow("server, projects only") << server << ro << rw << ro << rw << own;
        QTest::newRow("server, tasks only") << server << rw << ro << rw << ro << own;
        // The forms ask whether a part is read-write, so unavailable leads to the same results as
        // read-only.
        QTest::newRow("unavailable counts as read-only") << server << na << na << na << na << own;
        QTest::newRow("server, full role") << server << rw << rw << rw << rw << none;
    }

    void readOnlyMatrix()
    {
        QFETCH(SyncProviderKind, kind);
        QFETCH(FeatureAccess, clients);
        QFETCH(FeatureAccess, projects);
        QFETCH(FeatureAccess, tasks);
        QFETCH(FeatureAccess, colours);
        QFETCH(QString, bannerKey);
        DetailScene d;
        auto detail = d.open();
        ClientsForm clientsForm(d.s.f.model, d.s.access);
        ProjectsTasksForm projectsForm(d.s.f.model, d.s.access);
        QSignalSpy redrawn(&d.s.access, &CatalogueAccess::changed);

        FakeSyncProvider &provider = d.s.f.provider();
        // All the fields are set before the one signal, so listeners see the complete new state.
        // Using the scene's setAccess for each part would emit four times and break the count of
        // one below.
        provider.kindValue = kind;
        provider.capabilitiesValue.clients = clients;
        provider.capabilitiesValue.projects = projects;
        provider.capabilitiesValue.tasks = tasks;
        provider.capabilitiesValue.projectColors = colours;
        emit provider.stateChanged();
        // Checked without running the event loop, so the access object must pass the change on
        // directly.
        QCOMPARE(redrawn.size(), 1);

        const auto rw = FeatureAccess::readWrite;
        const QString projectsNoun = localizedText(QStringLiteral("projects.title"));
        const QString clientsNoun = localizedText(QStringLiteral("clients.title"));
        // Only projects and tasks decide this banner; clients and colours have no say. Its text
        // speaks of projects even when just the tasks are restricted.
        QCOMPARE(detail->showsBanner(), projects != rw || tasks != rw);
        QCOMPARE(detail->bannerText(), detail->showsBanner() ? localizedText(bannerKey, {projectsNoun}) : QString());
        QCOMPARE(detail->detailsEnabled(), projects == rw);
        QCOMPARE(detail->tasksEnabled(), tasks == rw);
        QCOMPARE(detail->showsAddTask(), tasks == rw);
        QCOMPARE(detail->swatchesEnabled(), colours == rw);
        QCOMPARE(projectsForm.canEditProjects(), projects == rw);
        QCOMPARE(clientsForm.isReadOnly(), clients != rw);
        QCOMPARE(clientsForm.showsEditing(), clients == rw);
        QCOMPARE(clientsForm.bannerText(), clients != rw ? localizedText(bannerKey, {clientsNoun}) : QString());
    }

    void theHarvestNoticeFollowsTheActiveProfile()
    {
        DetailScene d;
        auto detail = d.open();
        QVERIFY(!detail->showsHarvestNotice());
        // The list is edited as a local copy and handed back whole. Only the active profile's kind
        // changes and the provider's kindValue is left alone, so the notice must follow the
        // profile.
        QList<StoreProfile> profiles = d.s.f.model.profiles();
        for (StoreProfile &profile : profiles) {
            if (profile.id == d.s.f.model.activeProfileID())
                profile.kind = SyncProviderKind::harvest;
        }
        d.s.f.model.setProfiles(profiles);
        QVERIFY(detail->showsHarvestNotice());
    }

    void nameAndCodeReachTheProjectOnlyOnCommit()
    {
        DetailScene d;
        d.project->setCode(QStringLiteral("W-1"));
        auto detail = d.open();
        detail->setNameText(QStringLiteral("Webs"));
        detail->setCodeText(QStringLiteral("W-"));
        // Any other save stores only what the project holds.
        QVERIFY(d.s.f.model.save());
        QCOMPARE(d.project->name(), QStringLiteral("Website"));
        QCOMPARE(d.project->code(), QStringLiteral("W-1"));

        detail->restoreCode();
        QCOMPARE(detail->codeText(), QStringLiteral("W-1"));
        // Restoring the code left the typed name alone, so this commit still stores Webs. Each
        // field is committed and restored on its own.
        QVERIFY(detail->commitName());
        QCOMPARE(d.project->name(), QStringLiteral("Webs"));
        detail->setCodeText(QString());
        QVERIFY(detail->commitCode());
        QCOMPARE(d.project->code(), std::nullopt);
        // A single blank is kept as a code, whereas the empty text above removed it.
        detail->setCodeText(QStringLiteral(" "));
        QVERIFY(detail->commitCode());
        QCOMPARE(d.project->code(), QStringLiteral(" "));
    }

    void aFailedCommitKeepsTheTextAndTheStoredName()
    {
        DetailScene d;
        auto detail = d.open();
        detail->setNameText(QStringLiteral("Renamed"));
        // Makes the persist step of the commit throw. The failure must come back as a result, the
        // record must return to its old name, and the typed text must remain so that the user can
        // try again.
        d.s.f.model.commitPersistOverride = [] { throw AppError::internal(QStringLiteral("disk full")); };
        QVERIFY(!detail->commitName());
        QCOMPARE(d.project->name(), QStringLiteral("Website"));
        QCOMPARE(detail->nameText(), QStringLiteral("Renamed"));
        QVERIFY(!detail->nameError().isEmpty());
    }

    void tasksAreSortedStably()
    {
        DetailScene d;
        // Added out of order on purpose. Case is ignored, so a and A tie and come out in the order
        // they were added; comparing by character code would put A and Alpha ahead of a.
        for (const char *name : {"beta", "a", "Alpha", "A", "alpha 2"})
            d.s.f.task(QString::fromLatin1(name), d.project);
        auto detail = d.open();
        QCOMPARE(taskNames(*detail), (QStringList{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("Alpha"),
                                                  QStringLiteral("alpha 2"), QStringLiteral("beta")}));
    }

    void addingATask()
    {
        DetailScene d;
        auto detail = d.open();
        detail->setNewTaskText(QStringLiteral("   "));
        // A blank name is refused, the field keeps its three blanks, and no structural change is
        // reported.
        QVERIFY(!detail->addNewTask());
        QCOMPARE(detail->newTaskText(), QStringLiteral("   "));
        QCOMPARE(d.structuralChanges, 0);

        detail->setNewTaskText(QStringLiteral("  Design  "));
        // The stored name is trimmed, the field is cleared and the callback runs once.
        QVERIFY(detail->addNewTask());
        QCOMPARE(taskNames(*detail), QStringList{QStringLiteral("Design")});
        QCOMPARE(detail->newTaskText(), QString());
        QCOMPARE(d.structuralChanges, 1);
    }

    void taskRenameCommitsAsTypedAndEscapeRestores()
    {
        DetailScene d;
        const auto design = d.s.f.task(QStringLiteral("Design"), d.project);
        auto detail = d.open();
        detail->setTaskText(design->id(), QStringLiteral("Desi"));
        detail->restoreTaskName(design->id());
        QCOMPARE(detail->taskRows().front().name, QStringLiteral("Design"));
        detail->setTaskText(design->id(), QStringLiteral(" Review "));
        QVERIFY(detail->commitTaskName(design->id()));
        // Renaming keeps the surrounding blanks, unlike adding a task, which trims them.
        QCOMPARE(design->name(), QStringLiteral(" Review "));
    }

    void deleteProjectMessage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("expected");
        const QString site = QStringLiteral("Website");
        QTest::newRow("none") << site << 0 << localizedText(QStringLiteral("projects.delete.no_entries"), {site});
        QTest::newRow("one") << site << 1 << localizedText(QStringLiteral("projects.delete.one_entry"), {site});
        QTest::newRow("seven") << site << 7
                               << localizedText(QStringLiteral("projects.delete.entries"), {site, QStringLiteral("7")});
        // A project without a name appears in the question under the localised untitled text.
        QTest::newRow("untitled") << QString() << 0
                                  << localizedText(QStringLiteral("projects.delete.no_entries"),
                                                   {localizedText(QStringLiteral("projects.untitled"))});
    }

    void deleteProjectMessage()
    {
        QFETCH(QString, name);
        QFETCH(int, entries);
        QFETCH(QString, expected);
        DetailScene d;
        d.project->setName(name);
        // Entries start an hour apart from 08:00, so seven of them end with one at 14:00. The hour
        // must stay below 24, which limits a row to 16 entries.
        for (int index = 0; index < entries; ++index)
            d.s.f.entry(CatalogueScene::at(3, 8 + index), 600, d.project);
        auto detail = d.open();
        QCOMPARE(detail->deleteProjectQuestion().message, std::optional(expected));
    }

    void aFailingCountAsksNothing()
    {
        DetailScene d;
        auto detail = d.open();
        // Has to follow open(), which still commits and reloads the caches. From here on counting
        // the entries fails.
        d.s.breakTable(QStringLiteral("StoredEntry"));
        const DeleteQuestion question = detail->deleteProjectQuestion();
        // Without a count there is no question, only an error, so nobody confirms a deletion on a
        // wrong number.
        QVERIFY(!question.asks());
        QVERIFY(!question.error.isEmpty());
    }

    void deletingTheProjectAndATask()
    {
        DetailScene d;
        // The task has no name, so the message falls back to the untitled text, followed by the
        // project's name.
        const auto design = d.s.f.task(QString(), d.project);
        auto detail = d.open();
        QCOMPARE(*detail->deleteTaskQuestion(design->id()).message,
                 localizedText(QStringLiteral("tasks.delete.message"),
                               {localizedText(QStringLiteral("tasks.untitled")), QStringLiteral("Website")}));
        QVERIFY(detail->confirmDeleteTask(design->id()));
        // Each deletion reports one structural change, bringing the counter to one here and two
        // after the project goes.
        QCOMPARE(d.structuralChanges, 1);
        QVERIFY(detail->confirmDeleteProject());
        QCOMPARE(d.structuralChanges, 2);
        QVERIFY(d.project->isDeleted());
        // Gone: every action does nothing.
        QVERIFY(!detail->commitName());
        // Confirming again succeeds without a further report, while committing a name on the
        // deleted project fails.
        QVERIFY(detail->confirmDeleteProject());
        QCOMPARE(d.structuralChanges, 2);
    }

    void swatches_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        // The index of the swatch expected to be selected: 0 is the entry for no colour, 1 the
        // first colour, and -1 means that none is selected.
        QTest::addColumn<int>("selected");
        QTest::newRow("none") << std::optional<QString>() << 0;
        QTest::newRow("empty") << std::optional(QString()) << 0;
        QTest::newRow("not hex") << std::optional(QStringLiteral("nope")) << 0;
        QTest::newRow("first entry") << std::optional(QStringLiteral("E5484D")) << 1;
        // The stored string must match a palette entry exactly. This value and the next are
        // readable as hex colours, so they do not count as no colour either, and nothing is
        // selected.
        QTest::newRow("lower case selects nothing") << std::optional(QStringLiteral("e5484d")) << -1;
        QTest::newRow("with # selects nothing") << std::optional(QStringLiteral("#E5484D")) << -1;
    }

    void swatches()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(int, selected);
        // swatches is static and needs no scene, so the locale that CatalogueScene would pin is
        // pinned here.
        LocaleGuard locale;
        const auto list = ProjectDetail::swatches(stored);
        // Ten colours plus the entry for no colour at the front. Labels carry a # although the
        // stored form has none.
        QCOMPARE(list.size(), 11);
        QCOMPARE(list.at(1).label, QStringLiteral("#E5484D"));
        QCOMPARE(list.at(0).label, localizedText(QStringLiteral("projects.colour.none")));
        int found = -1;
        for (int index = 0; index < list.size(); ++index) {
            if (list.at(index).selected)
                found = index;
        }
        QCOMPARE(found, selected);
    }

    void choosingColoursAndClients()
    {
        DetailScene d;
        const auto acme = d.s.client(QStringLiteral("Acme"));
        d.s.client(QStringLiteral("Beta"));
        auto detail = d.open();
        QVERIFY(detail->selectColor(QStringLiteral("0091FF")));
        QCOMPARE(d.project->colorHex(), QStringLiteral("0091FF"));
        // An empty text stands for the no colour entry and clears the stored value.
        QVERIFY(detail->selectColor(QString()));
        QCOMPARE(d.project->colorHex(), std::nullopt);
        // Goes straight to the model, showing that the palette is enforced there too: 123456 is
        // well-formed hex but not an entry.
        QCOMPARE(d.s.f.model.setProjectColor(d.project->id(), QStringLiteral("123456")).reasonKey(),
                 QStringLiteral("project.refusal.colour_unknown"));

        const auto options = detail->clientOptions();
        // Two clients plus the leading entry for none, whose id is nullopt. Passing nullopt to
        // chooseClient detaches the project in the same way.
        QCOMPARE(options.size(), 3);
        QCOMPARE(options.front().id, std::nullopt);
        QCOMPARE(options.front().label, localizedText(QStringLiteral("clients.none")));
        QVERIFY(detail->chooseClient(acme->id()));
        QCOMPARE(d.project->client(), acme);
        QVERIFY(detail->chooseClient(std::nullopt));
        QCOMPARE(d.project->client(), nullptr);
    }

    void coloursFollowTheirOwnPermission()
    {
        DetailScene d;
        auto detail = d.open();
        d.s.setAccess(ProfileFeature::projectColors, FeatureAccess::readOnly);
        QVERIFY(!detail->swatchesEnabled());
        QCOMPARE(detail->selectColor(QStringLiteral("0091FF")).reasonKey(), QStringLiteral("catalogue.refusal.read_only"));
        // open() left everything saved, so a pending change here could only come from the refused
        // colour.
        QVERIFY(!d.s.f.context().hasChanges());
    }
};

TICKWELL_TEST(ProjectDetailTest)
#include "ProjectDetailTest.moc"
