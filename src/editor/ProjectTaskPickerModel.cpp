/*
 * Serves two searchable lists from two layers of cache: a catalogue of usable records, sorted and
 * paired with canonical names, and a filtered list taken from it by the search text. A read of a
 * filtered list first asks for its catalogue, where `refreshKeys` drops what a provider swap or
 * another chosen project made stale. Signals from the store, the model and the provider drop both
 * layers, while an edit of a search drops only the filtered list. The chosen ids live in the
 * selection object, so choosing writes there and the next read finds the new project.
 */
#include "ProjectTaskPickerModel.h"

#include "ProjectTaskPickerOrdering.h"
#include "ProjectTaskSelection.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "model/StoreCoordinator.h"
#include "model/StoredClient.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "model/SyncRecordReference.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "sync/SyncProvider.h"
#include "text/CharacterText.h"

#include <QHash>
#include <algorithm>

namespace {

// A case-insensitive contains on canonical forms; marks still count. The search is used as typed.
bool matches(const QString &canonicalText, const QString &canonicalSearch)
{
    return canonicalText.contains(canonicalSearch, Qt::CaseInsensitive);
}

// An `AppError` becomes an empty list, so callers need no handling of their own; in
// `selectProject` it means that no task follows to the new project.
std::vector<std::shared_ptr<StoredTask>> tasksOf(const StoredProject &project)
{
    try {
        return project.tasks();
    } catch (const AppError &) {
        // The list shows no task rather than a wrong one; the next change of data reads again.
        return {};
    }
}

} // namespace

// A usable project with the canonical texts its search reads.
struct ProjectTaskPickerModel::ProjectRow {
    std::shared_ptr<StoredProject> project;
    QString name;
    QString clientName;
};

// The usable projects, grouped and sorted; the search only filters this.
struct ProjectTaskPickerModel::ProjectCatalogue {
    struct Group {
        QString client;
        std::vector<ProjectRow> rows;
    };
    std::vector<Group> groups;
};

// The chosen project with all its tasks and its usable ones in list order.
struct ProjectTaskPickerModel::TaskCatalogue {
    // The id the catalogue was built for, kept beside `project` because an id may lead to no
    // project; `refreshKeys` compares it with the selection.
    std::optional<QUuid> projectId;
    std::shared_ptr<StoredProject> project;
    // Includes tasks the provider does not accept, so `selectedTask` still finds one that was
    // chosen earlier.
    std::vector<std::shared_ptr<StoredTask>> tasks;
    std::vector<std::pair<std::shared_ptr<StoredTask>, QString>> usable;
};

ProjectTaskPickerModel::ProjectTaskPickerModel(AppModel &app, ProjectTaskSelection &selection, QObject *parent)
    : QObject(parent), m_app(app), m_selection(selection)
{
    connect(&m_app.caches(), &StoreCaches::projectsChanged, this, &ProjectTaskPickerModel::dataDidChange);
    connect(&m_app, &AppModel::dataVersionChanged, this, &ProjectTaskPickerModel::dataDidChange);
    // The connections of `watchStore` hang on one context object, so a new store generation looks
    // the context up again before views are told to read.
    connect(&m_app, &AppModel::storeGenerationChanged, this, [this] {
        watchStore();
        dataDidChange();
    });
    watchStore();
}

// Defined here because the catalogues held by `unique_ptr` are incomplete types in the header.
ProjectTaskPickerModel::~ProjectTaskPickerModel() = default;

void ProjectTaskPickerModel::watchStore()
{
    // Without this a second call would leave the earlier connections in place. On the first call
    // both handles are empty and nothing happens.
    disconnect(m_saveConnection);
    disconnect(m_recordsConnection);
    StoreContext &context = m_app.store().context();
    // Tasks added, renamed or deleted, and records a sync pass wrote.
    m_saveConnection = connect(&context, &StoreContext::didSave, this, &ProjectTaskPickerModel::dataDidChange);
    m_recordsConnection =
        connect(&context, &StoreContext::recordsChanged, this, &ProjectTaskPickerModel::dataDidChange);
}

// Const because a getter may be the one to notice the swap; the pointer and the connection are
// mutable for that reason.
void ProjectTaskPickerModel::watchProvider(SyncProvider *provider) const
{
    disconnect(m_providerConnection);
    // The QPointer turns null when the provider is destroyed, so a new provider at the same
    // address still counts as a swap.
    m_provider = provider;
    if (provider) {
        m_providerConnection =
            connect(provider, &SyncProvider::stateChanged, this, &ProjectTaskPickerModel::dataDidChange);
    }
}

// `m_orderedProjects` is left alone: it is read through `groupedProjects`, which refills it once
// `m_groupedProjects` is empty.
void ProjectTaskPickerModel::dropLists() const
{
    m_projectCatalogue.reset();
    m_groupedProjects.reset();
    m_taskCatalogue.reset();
    m_filteredTasks.reset();
}

void ProjectTaskPickerModel::dataDidChange()
{
    // Dropped before the signal, since a directly connected slot may read the lists at once and
    // would get the old ones.
    dropLists();
    emit changed();
}

// Runs inside getters, so it emits nothing: a view that reads the lists on `changed` would
// otherwise be called again from its own read.
void ProjectTaskPickerModel::refreshKeys() const
{
    if (SyncProvider *provider = m_app.syncProvider(); provider != m_provider) {
        watchProvider(provider);
        dropLists();
    }
    // Only the task lists depend on the chosen project. Comparing ids rather than testing
    // `project` keeps an id without a project from causing a rebuild on each read.
    if (m_taskCatalogue && m_taskCatalogue->projectId != m_selection.projectId()) {
        m_taskCatalogue.reset();
        m_filteredTasks.reset();
    }
}

const ProjectTaskPickerModel::ProjectCatalogue &ProjectTaskPickerModel::projectCatalogue() const
{
    // Must come before the cache test, as it may drop the catalogue; it also makes `m_provider`
    // current for the code below.
    refreshKeys();
    if (m_projectCatalogue)
        return *m_projectCatalogue;

    const SyncProvider *provider = m_provider;
    const QString otherClient = localizedText(QStringLiteral("project_picker.other_client"));
    // Groups by canonical key, in the order their first project comes.
    QHash<QString, size_t> groupIndex;
    // `keys`, `groups` and `members` grow together: one index means the same group in all three,
    // and `groupIndex` maps a key to it.
    std::vector<QString> keys;
    std::vector<ProjectCatalogue::Group> groups;
    std::vector<std::vector<std::shared_ptr<StoredProject>>> members;
    for (const auto &project : m_app.caches().projects()) {
        // Without a provider no project is left out.
        if (provider && !provider->canUse(SyncRecordReference{SyncRecordKind::project, project->id()}))
            continue;
        const auto client = project->client();
        // A client whose name canonically equals the "other client" text shares its group with the
        // projects that have no client.
        const QString groupText = client ? client->name() : otherClient;
        const QString key = CharacterText::canonical(groupText);
        auto found = groupIndex.constFind(key);
        if (found == groupIndex.cend()) {
            found = groupIndex.insert(key, groups.size());
            keys.push_back(key);
            // The heading keeps the spelling of the first project seen; later ones that differ
            // only canonically join it.
            groups.push_back(ProjectCatalogue::Group{groupText, {}});
            members.emplace_back();
        }
        members[*found].push_back(project);
    }

    // Sorts indices instead of the three parallel vectors, which would otherwise have to be moved
    // in step. Keys "Beta", "Acme" start as 0, 1 and end as 1, 0. By code point "Zeta" comes
    // before "alpha", since Z is U+005A and a is U+0061.
    std::vector<size_t> order(groups.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return CharacterText::compareCodePoints(keys[a], keys[b]) < 0; });

    auto catalogue = std::make_unique<ProjectCatalogue>();
    for (const size_t index : order) {
        ProjectCatalogue::Group group{groups[index].client, {}};
        // Moving the members out is fine because each index occurs once in `order`.
        for (auto &project : ProjectTaskPickerOrdering::sortedProjects(std::move(members[index]))) {
            const auto client = project->client();
            // Canonical texts are made once here, so a keystroke in the search only compares
            // strings.
            group.rows.push_back(ProjectRow{project, CharacterText::canonical(project->name()),
                                            client ? CharacterText::canonical(client->name()) : QString()});
        }
        catalogue->groups.push_back(std::move(group));
    }
    m_projectCatalogue = std::move(catalogue);
    return *m_projectCatalogue;
}

const ProjectTaskPickerModel::TaskCatalogue &ProjectTaskPickerModel::taskCatalogue() const
{
    refreshKeys();
    if (m_taskCatalogue)
        return *m_taskCatalogue;

    auto catalogue = std::make_unique<TaskCatalogue>();
    catalogue->projectId = m_selection.projectId();
    // The provider is not asked about the project itself, so the field can show a chosen project
    // that the project list leaves out.
    catalogue->project = m_app.projectByID(catalogue->projectId);
    if (catalogue->project) {
        catalogue->tasks = tasksOf(*catalogue->project);
        std::vector<std::shared_ptr<StoredTask>> usable;
        for (const auto &task : catalogue->tasks) {
            if (isUsable(*task))
                usable.push_back(task);
        }
        for (auto &task : ProjectTaskPickerOrdering::sortedTasks(std::move(usable))) {
            const QString name = CharacterText::canonical(task->name());
            catalogue->usable.emplace_back(std::move(task), name);
        }
    }
    m_taskCatalogue = std::move(catalogue);
    return *m_taskCatalogue;
}

bool ProjectTaskPickerModel::isUsable(const StoredTask &task) const
{
    // Asks the app rather than `m_provider`, which is only as current as the last `refreshKeys`.
    const SyncProvider *provider = m_app.syncProvider();
    return !provider || provider->canUse(SyncRecordReference{SyncRecordKind::task, task.id()});
}

void ProjectTaskPickerModel::setProjectSearch(const QString &text)
{
    if (text == m_projectSearch)
        return;
    m_projectSearch = text;
    // Dropped before the highlight is reset, which reads the first match of the new search.
    m_groupedProjects.reset();
    // Emits `changed` itself if the first match differs; the emit below is still needed when only
    // the search text changed.
    resetProjectHighlight();
    emit changed();
}

void ProjectTaskPickerModel::setTaskSearch(const QString &text)
{
    if (text == m_taskSearch)
        return;
    m_taskSearch = text;
    m_filteredTasks.reset();
    resetTaskHighlight();
    emit changed();
}

const std::vector<ProjectTaskPickerModel::ProjectGroup> &ProjectTaskPickerModel::groupedProjects() const
{
    // Asked before the filtered cache is tested, because this call may drop that cache.
    const ProjectCatalogue &catalogue = projectCatalogue();
    if (m_groupedProjects)
        return *m_groupedProjects;

    const QString search = CharacterText::canonical(m_projectSearch);
    std::vector<ProjectGroup> grouped;
    // Filled in the same pass as the groups, so the arrow keys follow the order shown. With Acme
    // holding "Site" and "Shop" and Beta holding "App", the search "si" leaves Acme with "Site"
    // and no Beta, while "acme" keeps both Acme projects.
    m_orderedProjects.clear();
    for (const auto &group : catalogue.groups) {
        ProjectGroup kept{group.client, {}};
        for (const auto &row : group.rows) {
            // A project without a client has no client name to match.
            if (search.isEmpty() || matches(row.name, search) || matches(row.clientName, search))
                kept.projects.push_back(row.project);
        }
        if (kept.projects.empty())
            continue;
        m_orderedProjects.insert(m_orderedProjects.end(), kept.projects.begin(), kept.projects.end());
        grouped.push_back(std::move(kept));
    }
    m_groupedProjects = std::move(grouped);
    return *m_groupedProjects;
}

const std::vector<std::shared_ptr<StoredProject>> &ProjectTaskPickerModel::orderedProjects() const
{
    // Called for its side effect: it refills `m_orderedProjects` if the groups were dropped.
    groupedProjects();
    return m_orderedProjects;
}

const std::vector<std::shared_ptr<StoredTask>> &ProjectTaskPickerModel::filteredTasks() const
{
    // As with the projects, the catalogue comes first, since fetching it may drop the filtered
    // tasks.
    const TaskCatalogue &catalogue = taskCatalogue();
    if (m_filteredTasks)
        return *m_filteredTasks;

    const QString search = CharacterText::canonical(m_taskSearch);
    std::vector<std::shared_ptr<StoredTask>> tasks;
    for (const auto &[task, name] : catalogue.usable) {
        if (search.isEmpty() || matches(name, search))
            tasks.push_back(task);
    }
    m_filteredTasks = std::move(tasks);
    return *m_filteredTasks;
}

std::shared_ptr<StoredProject> ProjectTaskPickerModel::selectedProject() const
{
    return taskCatalogue().project;
}

bool ProjectTaskPickerModel::hasUsableTasks() const
{
    return !taskCatalogue().usable.empty();
}

std::shared_ptr<StoredTask> ProjectTaskPickerModel::selectedTask() const
{
    const auto taskId = m_selection.taskId();
    if (!taskId)
        return nullptr;
    for (const auto &task : taskCatalogue().tasks) {
        if (task->id() == *taskId)
            return task;
    }
    return nullptr;
}

bool ProjectTaskPickerModel::isEnabled() const
{
    return m_selection.isSelectionEditable();
}

QString ProjectTaskPickerModel::projectFieldCaption() const
{
    const auto project = selectedProject();
    const auto client = project ? project->client() : nullptr;
    return client ? client->name() : localizedText(QStringLiteral("project_picker.project"));
}

QString ProjectTaskPickerModel::projectFieldTitle() const
{
    const auto project = selectedProject();
    return project ? project->name() : localizedText(QStringLiteral("project_picker.select_project"));
}

QString ProjectTaskPickerModel::taskFieldTitle() const
{
    const auto task = selectedTask();
    return task ? task->name() : localizedText(QStringLiteral("project_picker.select_task"));
}

bool ProjectTaskPickerModel::offersManageProjects() const
{
    const SyncProvider *provider = m_app.syncProvider();
    return !provider || provider->capabilities().canWrite(ProfileFeature::projects);
}

bool ProjectTaskPickerModel::isFavoriteEnabled() const
{
    return m_selection.projectId() && m_selection.taskId();
}

bool ProjectTaskPickerModel::isFavorite() const
{
    return m_app.isFavorite(m_selection.taskId());
}

void ProjectTaskPickerModel::selectProject(const std::shared_ptr<StoredProject> &project)
{
    if (!project || !isEnabled())
        return;
    // Choosing the same project again leaves the task as it is and only clears the search and
    // closes the list.
    if (m_selection.projectId() != project->id()) {
        // The task follows by name, only when the new project leaves no doubt which task is meant.
        std::optional<QUuid> followingTask;
        // Read before the project id changes, because `selectedTask` looks among the tasks of the
        // project chosen at that moment. If the task is "Design", a single usable "Design" in the
        // new project follows; two of them, or only a "design", leave no task chosen.
        if (const auto current = selectedTask()) {
            const QString name = CharacterText::canonical(current->name());
            std::vector<QUuid> namesakes;
            for (const auto &candidate : tasksOf(*project)) {
                if (CharacterText::canonical(candidate->name()) == name && isUsable(*candidate))
                    namesakes.push_back(candidate->id());
            }
            if (namesakes.size() == 1)
                followingTask = namesakes.front();
        }
        // The task first, so the pair never names a task of another project.
        m_selection.setTaskId(followingTask);
    }
    // The task lists need no drop here: `refreshKeys` sees the new id at the next read.
    m_selection.setProjectId(project->id());
    m_projectSearch.clear();
    m_groupedProjects.reset();
    m_showProjects = false;
    emit changed();
}

// Expects a task of the chosen project, as `confirmTaskHighlight` passes from the filtered list;
// only its id is stored.
void ProjectTaskPickerModel::selectTask(const std::shared_ptr<StoredTask> &task)
{
    if (!task || !isEnabled())
        return;
    m_selection.setTaskId(task->id());
    m_taskSearch.clear();
    m_filteredTasks.reset();
    m_showTasks = false;
    emit changed();
}

void ProjectTaskPickerModel::openProjectList()
{
    if (!isEnabled())
        return;
    m_projectSearch.clear();
    m_groupedProjects.reset();
    // Set directly, since `resetProjectHighlight` would put it on the first project instead of the
    // chosen one.
    m_highlightedProject = m_selection.projectId();
    m_showProjects = true;
    emit changed();
}

void ProjectTaskPickerModel::openTaskList()
{
    if (!isEnabled() || !selectedProject())
        return;
    m_taskSearch.clear();
    m_filteredTasks.reset();
    m_highlightedTask = m_selection.taskId();
    m_showTasks = true;
    emit changed();
}

void ProjectTaskPickerModel::closeProjectList()
{
    // After a choice the flag is already false, so a popover that then reports its closing causes
    // no second `changed`.
    if (!m_showProjects)
        return;
    m_showProjects = false;
    emit changed();
}

void ProjectTaskPickerModel::closeTaskList()
{
    if (!m_showTasks)
        return;
    m_showTasks = false;
    emit changed();
}

namespace {

template <typename T>
QList<QUuid> idsOf(const std::vector<std::shared_ptr<T>> &records)
{
    QList<QUuid> ids;
    ids.reserve(qsizetype(records.size()));
    for (const auto &record : records)
        ids.append(record->id());
    return ids;
}

// Null for no id and also for an id that is not in the list, as after a change of data.
template <typename T>
std::shared_ptr<T> withId(const std::vector<std::shared_ptr<T>> &records, const std::optional<QUuid> &id)
{
    if (!id)
        return nullptr;
    const auto found =
        std::find_if(records.begin(), records.end(), [&](const auto &record) { return record->id() == *id; });
    return found == records.end() ? nullptr : *found;
}

template <typename T>
std::optional<QUuid> firstId(const std::vector<std::shared_ptr<T>> &records)
{
    return records.empty() ? std::nullopt : std::optional(records.front()->id());
}

} // namespace

void ProjectTaskPickerModel::resetProjectHighlight()
{
    const auto first = firstId(orderedProjects());
    // Two empty values are equal too, so an empty list without a highlight emits nothing.
    if (first == m_highlightedProject)
        return;
    m_highlightedProject = first;
    emit changed();
}

void ProjectTaskPickerModel::resetTaskHighlight()
{
    const auto first = firstId(filteredTasks());
    if (first == m_highlightedTask)
        return;
    m_highlightedTask = first;
    emit changed();
}

void ProjectTaskPickerModel::moveProjectHighlight(int step)
{
    const auto moved = ProjectTaskPickerOrdering::movedHighlight(idsOf(orderedProjects()), m_highlightedProject, step);
    // At the end of the list the highlight stays where it is: on the last of three projects, a
    // step of +1 gives the same id and no signal.
    if (moved == m_highlightedProject)
        return;
    m_highlightedProject = moved;
    emit changed();
}

void ProjectTaskPickerModel::moveTaskHighlight(int step)
{
    const auto moved = ProjectTaskPickerOrdering::movedHighlight(idsOf(filteredTasks()), m_highlightedTask, step);
    if (moved == m_highlightedTask)
        return;
    m_highlightedTask = moved;
    emit changed();
}

bool ProjectTaskPickerModel::confirmProjectHighlight()
{
    const auto &projects = orderedProjects();
    // The first project stands in only when there is no highlight. A highlighted id that is no
    // longer listed gives null, so nothing is chosen in its place.
    const auto project = withId(projects, m_highlightedProject ? m_highlightedProject : firstId(projects));
    if (!project || !isEnabled())
        return false;
    selectProject(project);
    return true;
}

bool ProjectTaskPickerModel::confirmTaskHighlight()
{
    const auto &tasks = filteredTasks();
    // Holds its own shared pointer, because `selectTask` resets the filtered list that `tasks`
    // refers to.
    const auto task = withId(tasks, m_highlightedTask ? m_highlightedTask : firstId(tasks));
    if (!task || !isEnabled())
        return false;
    selectTask(task);
    return true;
}

void ProjectTaskPickerModel::toggleFavorite()
{
    if (!isEnabled() || !isFavoriteEnabled())
        return;
    m_app.toggleFavorite(m_selection.projectId(), m_selection.taskId());
    // `isFavorite` asks the app at each call, so there is no cache to drop before views read the
    // star again.
    emit changed();
}
