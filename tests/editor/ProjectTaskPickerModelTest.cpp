/*
 * Runs the project and task picker against a small catalogue and checks its lists, search,
 * highlight, choices and favourite star. The picker reads and writes the chosen ids through a
 * ProjectTaskSelection; RecordedSelection stands in for the editor and logs the writes, while the
 * last test uses a real editor. A test fills the scene, sets the selection where it needs one, and
 * then calls open(), which saves the catalogue and builds the picker on it. Later changes to the
 * data or the provider must reach the picker without opening it anew.
 */
#include "EditorScene.h"
#include "TestRegistry.h"
#include "editor/ProjectTaskSelection.h"
#include "model/StoredFavorite.h"
#include "platform/LocalizedText.h"

#include <QTest>

namespace {

// The two ids as an editor holds them, with every write in order.
struct RecordedSelection final : ProjectTaskSelection {
    std::optional<QUuid> project;
    std::optional<QUuid> task;
    bool editable = true;
    // Gets one word per setter call, also when an id is cleared or set to the value it already
    // has, so tests can check the number and order of writes.
    QStringList writes;

    std::optional<QUuid> projectId() const override { return project; }
    std::optional<QUuid> taskId() const override { return task; }
    void setProjectId(const std::optional<QUuid> &id) override
    {
        writes << QStringLiteral("project");
        project = id;
    }
    void setTaskId(const std::optional<QUuid> &id) override
    {
        writes << QStringLiteral("task");
        task = id;
    }
    bool isSelectionEditable() const override { return editable; }
};

QStringList names(const std::vector<std::shared_ptr<StoredProject>> &projects)
{
    QStringList list;
    for (const auto &project : projects)
        list << project->name();
    return list;
}

QStringList names(const std::vector<std::shared_ptr<StoredTask>> &tasks)
{
    QStringList list;
    for (const auto &task : tasks)
        list << task->name();
    return list;
}

// "Client: A, B | Other: C" of the grouped list.
QString sections(const std::vector<ProjectTaskPickerModel::ProjectGroup> &groups)
{
    QStringList parts;
    for (const auto &group : groups)
        parts << group.client + QStringLiteral(": ") + names(group.projects).join(QStringLiteral(", "));
    return parts.join(QStringLiteral(" | "));
}

// A catalogue of clients and projects for the lists, on top of the editor scene.
struct PickerScene : EditorScene {
    RecordedSelection selection;
    // Works on the selection above. Members are destroyed in reverse order, so the picker goes
    // before the selection it was given.
    std::unique_ptr<ProjectTaskPickerModel> picker;

    PickerScene()
    {
        // The scene's "Acme" project goes, so each test builds exactly the catalogue it reads.
        f.context().deleteRecord(project);
        save();
    }
    // Saves first, so records added by the test are in the store when the picker is built. The
    // reference stays valid until the next call replaces the picker.
    ProjectTaskPickerModel &open()
    {
        save();
        picker = std::make_unique<ProjectTaskPickerModel>(model(), selection);
        return *picker;
    }
    // Returns null when no project has the name, and the first one fetched when several do.
    std::shared_ptr<StoredProject> projectNamed(const QString &name)
    {
        for (const auto &candidate : f.context().fetch<StoredProject>()) {
            if (candidate->name() == name)
                return candidate;
        }
        return nullptr;
    }
};

const QString otherClient()
{
    return localizedText(QStringLiteral("project_picker.other_client"));
}

} // namespace

// Which projects and tasks the picker offers, in which order, and what choosing and the keys do.
class ProjectTaskPickerModelTest : public QObject
{
    Q_OBJECT

private slots:
    void groupsAndOrder()
    {
        PickerScene s;
        const auto studio = s.client(QStringLiteral("ACME Studio"));
        s.clientProject(QStringLiteral("alpha"), studio);
        s.clientProject(QStringLiteral("Beta"), studio);
        const auto bakery = s.client(QStringLiteral("Bakery"));
        s.clientProject(QStringLiteral("zebra"), bakery);
        s.clientProject(QStringLiteral("E\u0301clair"), bakery);
        s.f.project(QStringLiteral("Loose"));
        // The second argument makes this project inactive; it must not appear in any of the lists
        // below.
        s.f.project(QStringLiteral("Archived"), false);
        // A client named like the group of projects without one shares that group.
        s.clientProject(QStringLiteral("Named"), s.client(otherClient()));
        const auto zulu = s.client(QStringLiteral("Zulu"));
        s.clientProject(QStringLiteral("Hidden"), zulu);
        s.clientProject(QStringLiteral("Shown"), zulu);
        auto &picker = s.open();
        // Nine projects were created and Archived is left out. Hidden is still among the eight,
        // because the provider has not refused it yet.
        QCOMPARE(picker.orderedProjects().size(), size_t(8));
        // The provider's answers change: the lists follow its next state change.
        s.provider().notUsable = {s.referenceOf(*s.projectNamed(QStringLiteral("Hidden")))};
        emit s.provider().stateChanged();

        // Within a group capitals come before small letters, so Beta precedes alpha. The name with
        // the combining accent follows zebra, as its composed form would; compared by its plain
        // first letter E it would come first. Zulu keeps its group because Shown is still usable.
        QCOMPARE(
            sections(picker.groupedProjects()),
            QStringLiteral("ACME Studio: Beta, alpha | Bakery: zebra, E\u0301clair | %1: Loose, Named | Zulu: Shown")
                .arg(otherClient()));
        // The flat list has the same order as the groups laid end to end, so moving through it
        // matches what the user sees.
        QCOMPARE(names(picker.orderedProjects()),
                 (QStringList{"Beta", "alpha", "zebra", QStringLiteral("E\u0301clair"), "Loose", "Named", "Shown"}));
    }

    void search_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        // Neither project name contains "acme"; both are listed because their client's name does.
        QTest::newRow("client name lists all its projects") << "acme" << QStringList{"Beta", "alpha"};
        QTest::newRow("case-insensitive on names") << "ZEB" << QStringList{"zebra"};
        // The search uses the single character for é, the name an E followed by a combining
        // accent. They match only if both are brought to one form and case is ignored.
        QTest::newRow("composed matches decomposed")
            << QStringLiteral("\u00E9cl") << QStringList{QStringLiteral("E\u0301clair")};
        // An accent is not skipped: a plain "ecl" does not find the accented name.
        QTest::newRow("marks count") << "ecl" << QStringList{};
        // The search is taken as typed. Two spaces match the one name with two in a row; trimmed,
        // the search would be empty and list everything.
        QTest::newRow("untrimmed spaces") << "  " << QStringList{"two  spaces"};
        QTest::newRow("empty lists everything")
            << "" << QStringList{"Beta", "alpha", "zebra", QStringLiteral("E\u0301clair"), "two  spaces"};
    }
    void search()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        PickerScene s;
        const auto studio = s.client(QStringLiteral("ACME Studio"));
        s.clientProject(QStringLiteral("alpha"), studio);
        s.clientProject(QStringLiteral("Beta"), studio);
        s.clientProject(QStringLiteral("zebra"), s.client(QStringLiteral("Bakery")));
        s.clientProject(QStringLiteral("E\u0301clair"), s.client(QStringLiteral("Bakery")));
        s.f.project(QStringLiteral("two  spaces"));
        auto &picker = s.open();
        picker.openProjectList();
        picker.setProjectSearch(search);
        QCOMPARE(names(picker.orderedProjects()), expected);
    }

    void listsFollowTheData()
    {
        PickerScene s;
        s.f.project(QStringLiteral("First"));
        auto &picker = s.open();
        QCOMPARE(names(picker.orderedProjects()), QStringList{"First"});
        const auto second = s.f.project(QStringLiteral("Second"));
        // Saving is enough for the open picker to list the new project.
        s.save();
        QCOMPARE(names(picker.orderedProjects()), (QStringList{"First", "Second"}));

        // The project is written straight into the selection, past the picker. The task list must
        // still be the one of that project.
        s.selection.project = second->id();
        s.f.task(QStringLiteral("Later"), second);
        s.f.commit();
        QCOMPARE(names(picker.filteredTasks()), QStringList{"Later"});

        // Another profile kind installs another provider, with its own answers.
        FakeSyncProviderOwner harvest(SyncProviderKind::harvest);
        harvest.fake.notUsable = {s.referenceOf(*second)};
        s.model().setSync(&harvest);
        QCOMPARE(names(picker.orderedProjects()), QStringList{"First"});
        // The scene's provider goes back in before harvest leaves scope, since the model was given
        // a pointer to it.
        s.model().setSync(&s.f.sync);
    }

    void tasksFollowAChangeOfProject_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("newTasks");
        QTest::addColumn<QStringList>("unusable");
        // True when a task is still selected after the change: the usable namesake in the new
        // project, if there is exactly one.
        QTest::addColumn<bool>("keeps");
        const QString design = QStringLiteral("Design");
        QTest::newRow("one namesake") << design << QStringList{"Build", "Design"} << QStringList{} << true;
        // The same word with a composed and a decomposed é counts as one name, unlike the
        // different case in the next row.
        QTest::newRow("canonically equal")
            << QStringLiteral("Caf\u00E9") << QStringList{QStringLiteral("Cafe\u0301")} << QStringList{} << true;
        QTest::newRow("other case") << design << QStringList{"design"} << QStringList{} << false;
        // With two usable namesakes the choice would be arbitrary, so the task is cleared.
        QTest::newRow("two namesakes") << design << QStringList{"Design", "Design"} << QStringList{} << false;
        QTest::newRow("namesake not usable") << design << QStringList{"Design"} << QStringList{"Design"} << false;
        // The body refuses the first of the two, which leaves a single candidate, and the task is
        // carried over again.
        QTest::newRow("one of two namesakes usable")
            << design << QStringList{"Design", "Design"} << QStringList{"Design"} << true;
        QTest::newRow("no namesake") << design << QStringList{"Build"} << QStringList{} << false;
    }
    void tasksFollowAChangeOfProject()
    {
        QFETCH(QString, current);
        QFETCH(QStringList, newTasks);
        QFETCH(QStringList, unusable);
        QFETCH(bool, keeps);
        PickerScene s;
        const auto from = s.f.project(QStringLiteral("From"));
        const auto chosen = s.f.task(current, from);
        const auto to = s.f.project(QStringLiteral("To"));
        std::vector<std::shared_ptr<StoredTask>> created;
        for (const QString &name : newTasks)
            created.push_back(s.f.task(name, to));
        // Only the first task of each unusable name is refused.
        for (const QString &name : unusable) {
            // Finds the first task with the name. The result is dereferenced unchecked, so a name
            // in the unusable column must also be in newTasks.
            const auto found =
                std::find_if(created.begin(), created.end(), [&](const auto &t) { return t->name() == name; });
            s.provider().notUsable.insert(s.referenceOf(**found));
        }
        s.selection.project = from->id();
        s.selection.task = chosen->id();
        auto &picker = s.open();
        picker.openProjectList();

        picker.selectProject(to);
        // One write each, the task before the project, in the rows that clear the task as well as
        // in those that carry it over.
        QCOMPARE(s.selection.writes, (QStringList{"task", "project"}));
        QCOMPARE(s.selection.project, std::optional(to->id()));
        QCOMPARE(s.selection.task.has_value(), keeps);
        if (keeps) {
            // The selected task must belong to the new project: it is the namesake there, not the
            // old task kept by its id.
            QCOMPARE(picker.selectedTask()->project(), to);
            QVERIFY(!s.provider().notUsable.contains(s.referenceOf(*picker.selectedTask())));
        }
        QVERIFY(!picker.showProjects());
    }

    // Choosing the current project again must not run the change of task, yet it still ends the
    // search and closes the list like any other choice.
    void choosingTheSameProjectKeepsTheTask()
    {
        PickerScene s;
        const auto project = s.f.project(QStringLiteral("Same"));
        const auto task = s.f.task(QStringLiteral("Design"), project);
        s.selection.project = project->id();
        s.selection.task = task->id();
        auto &picker = s.open();
        picker.openProjectList();
        picker.setProjectSearch(QStringLiteral("sa"));
        picker.selectProject(project);
        QCOMPARE(s.selection.task, std::optional(task->id()));
        QVERIFY(picker.projectSearch().isEmpty());
        QVERIFY(!picker.showProjects());
    }

    void projectHighlight_data()
    {
        QTest::addColumn<QString>("steps");       // o: open, s<text>: search, u/d: up/down, r: reset
        QTest::addColumn<QString>("highlighted"); // project name, empty for none
        QTest::newRow("opens on the choice") << "o"
                                             << "Bravo";
        // The letter s is the command and "ar" the search text. Only Charlie contains it.
        QTest::newRow("search moves to the first match") << "o sar"
                                                         << "Charlie";
        // A bare s sets an empty search. The highlight then goes to the first project and not back
        // to Bravo, the current choice.
        QTest::newRow("cleared search goes to the first") << "o sar s"
                                                          << "Alpha";
        QTest::newRow("search without match") << "o sx"
                                              << "";
        QTest::newRow("down") << "o d"
                              << "Charlie";
        QTest::newRow("down stops at the last") << "o d d d"
                                                << "Charlie";
        QTest::newRow("up stops at the first") << "o u u u"
                                               << "Alpha";
        // The search is "h", which Alpha and Charlie contain. Down goes from Alpha to Charlie,
        // because Bravo is not in the filtered list.
        QTest::newRow("down among the matches") << "o sh d"
                                                << "Charlie";
        QTest::newRow("moves in an empty list") << "o sx d"
                                                << "";
    }
    void projectHighlight()
    {
        QFETCH(QString, steps);
        QFETCH(QString, highlighted);
        PickerScene s;
        s.f.project(QStringLiteral("Alpha"));
        const auto bravo = s.f.project(QStringLiteral("Bravo"));
        s.f.project(QStringLiteral("Charlie"));
        s.selection.project = bravo->id();
        auto &picker = s.open();
        // Steps run in the order written. In the last branch u moves up and whatever is left moves
        // down.
        for (const QString &step : steps.split(u' ')) {
            if (step == u"o")
                picker.openProjectList();
            else if (step.startsWith(u's'))
                picker.setProjectSearch(step.mid(1));
            else
                picker.moveProjectHighlight(step == u"u" ? -1 : 1);
        }
        // An empty name in the row stands for no highlight, which the picker reports as an empty
        // optional.
        const auto expected = highlighted.isEmpty() ? nullptr : s.projectNamed(highlighted);
        QCOMPARE(picker.highlightedProject(), expected ? std::optional(expected->id()) : std::nullopt);
    }

    void confirmChoosesTheHighlightOrTheFirst()
    {
        PickerScene s;
        const auto project = s.f.project(QStringLiteral("Project"));
        s.f.task(QStringLiteral("Build"), project);
        s.f.task(QStringLiteral("Design"), project);
        s.selection.project = project->id();
        auto &picker = s.open();

        picker.openTaskList();
        QVERIFY(picker.showTasks());
        // No task is selected yet, so the list opens without a highlight, and confirming takes the
        // first task, Build.
        QVERIFY(!picker.highlightedTask());
        QVERIFY(picker.confirmTaskHighlight());
        QCOMPARE(picker.selectedTask()->name(), QStringLiteral("Build"));
        QVERIFY(!picker.showTasks());

        picker.openTaskList();
        // "sig" occurs within Design only, so a match need not be at the start of a name.
        picker.setTaskSearch(QStringLiteral("sig"));
        QVERIFY(picker.confirmTaskHighlight());
        QCOMPARE(picker.selectedTask()->name(), QStringLiteral("Design"));

        // Return in an empty list chooses nothing and leaves the list open.
        picker.openTaskList();
        picker.setTaskSearch(QStringLiteral("nothing"));
        QVERIFY(picker.filteredTasks().empty());
        QVERIFY(!picker.confirmTaskHighlight());
        QVERIFY(picker.showTasks());
        QCOMPARE(picker.selectedTask()->name(), QStringLiteral("Design"));

        // The same rule holds for projects: without a match the confirmation returns false and the
        // list stays open.
        picker.openProjectList();
        picker.setProjectSearch(QStringLiteral("none"));
        QVERIFY(!picker.confirmProjectHighlight());
        QVERIFY(picker.showProjects());
    }

    // Without a project there are no tasks to offer: the request to open the list is ignored, the
    // field is disabled and the texts fall back to their prompts.
    void taskListNeedsAProject()
    {
        PickerScene s;
        auto &picker = s.open();
        picker.openTaskList();
        QVERIFY(!picker.showTasks());
        QVERIFY(!picker.isTaskFieldEnabled());
        QCOMPARE(picker.projectFieldCaption(), localizedText(QStringLiteral("project_picker.project")));
        QCOMPARE(picker.projectFieldTitle(), localizedText(QStringLiteral("project_picker.select_project")));
        QCOMPARE(picker.taskFieldTitle(), localizedText(QStringLiteral("project_picker.select_task")));
        QVERIFY(!picker.isFavoriteEnabled());
    }

    void fieldTextsAndTheStar()
    {
        PickerScene s;
        const auto project = s.clientProject(QStringLiteral("Site"), s.client(QStringLiteral("Bakery")));
        const auto task = s.f.task(QStringLiteral("Design"), project);
        s.selection.project = project->id();
        auto &picker = s.open();
        // With a project chosen, the caption above the field gives way to the client's name.
        QCOMPARE(picker.projectFieldCaption(), QStringLiteral("Bakery"));
        QCOMPARE(picker.projectFieldTitle(), QStringLiteral("Site"));
        QVERIFY(picker.isTaskFieldEnabled());
        // A project alone is not enough for the star; it is enabled once a task is chosen too.
        QVERIFY(!picker.isFavoriteEnabled());

        picker.selectTask(task);
        QCOMPARE(picker.taskFieldTitle(), QStringLiteral("Design"));
        QVERIFY(picker.isFavoriteEnabled());
        QVERIFY(!picker.isFavorite());
        picker.toggleFavorite();
        QVERIFY(picker.isFavorite());
        // Marking the pair creates one stored favourite, so the star reflects a record and not
        // just a state of the picker.
        QCOMPARE(s.f.context().fetchCount<StoredFavorite>(), 1);
        picker.toggleFavorite();
        QVERIFY(!picker.isFavorite());
    }

    // A selection that cannot be edited blocks both ways in: the list does not open, and a direct
    // call to choose a project leaves no write behind.
    void lockedSelectionChangesNothing()
    {
        PickerScene s;
        const auto project = s.f.project(QStringLiteral("Site"));
        s.selection.editable = false;
        auto &picker = s.open();
        picker.openProjectList();
        picker.selectProject(project);
        QVERIFY(!picker.showProjects());
        QVERIFY(s.selection.writes.isEmpty());
        QVERIFY(!picker.isEnabled());
    }

    void bindsToTheEditor()
    {
        // The plain editor scene is used because its own project and task are needed; PickerScene
        // deletes that project.
        EditorScene s;
        auto editor = s.editor(EditTarget::newEntry());
        QSignalSpy changes(editor.get(), &EntryEditorModel::changed);
        ProjectTaskPickerModel &picker = editor->picker();
        picker.openProjectList();
        QVERIFY(picker.confirmProjectHighlight());
        QCOMPARE(editor->projectId(), std::optional(s.project->id()));
        // Choosing a project does not pick a task by itself, even though the project has one to
        // offer.
        QVERIFY(!editor->taskId());
        picker.openTaskList();
        QVERIFY(picker.confirmTaskHighlight());
        QCOMPARE(editor->taskId(), std::optional(s.task->id()));
        // A lower bound, so additional change signals do not fail the test.
        QVERIFY(changes.count() >= 4);
    }
};

TICKWELL_TEST(ProjectTaskPickerModelTest)
#include "ProjectTaskPickerModelTest.moc"
