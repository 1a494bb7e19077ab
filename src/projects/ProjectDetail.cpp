/*
 * Keeps the typed texts of one project's form beside the stored ones and passes edits to the
 * model. Store signals run through m_reload into reload(), which reads the project again, merges
 * typed and stored texts and emits changed(). Commits and choices of a value end in settled(),
 * which stores the refusal text where one is kept, emits edited() on success and reloads either
 * way. Adding and deleting go their own way and tell m_onStructuralChange once they succeed. The
 * project is looked up by id for each action, so a null project() is a normal case.
 */
#include "ProjectDetail.h"

#include "CatalogueAccess.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "model/StoredClient.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "text/BlankTrim.h"
#include "text/ColorHelpers.h"
#include "text/LocalizedCaseInsensitiveCompare.h"

#include <QHash>
#include <QLocale>
#include <algorithm>

namespace {

// The common refusal for a commit or an addition whose record is missing; the two confirmDelete
// methods count that case as done instead.
Outcome gone()
{
    return Outcome::refused(textKey("store.refusal.record_missing"));
}

} // namespace

// Keeps references to the model and the access object, so both must outlive this form. The
// callback may be empty; it is tested before each call.
ProjectDetail::ProjectDetail(AppModel &model, CatalogueAccess &access, const QUuid &projectId,
                             std::function<void()> onStructuralChange, QObject *parent)
    : QObject(parent),
      m_model(model),
      m_access(access),
      m_projectId(projectId),
      m_onStructuralChange(std::move(onStructuralChange))
{
    connect(&m_reload, &CoalescedReload::reload, this, &ProjectDetail::reload);
    StoreCaches &caches = model.caches();
    for (auto signal : {&StoreCaches::projectsChanged, &StoreCaches::clientsChanged})
        connect(&caches, signal, &m_reload, &CoalescedReload::request);
    connect(&model, &AppModel::dataVersionChanged, &m_reload, &CoalescedReload::request);
    // A change of access alters what may be edited, not the stored values, so it is passed on
    // without reading the store.
    connect(&access, &CatalogueAccess::changed, this, &ProjectDetail::changed);
    // Called directly and not through m_reload, so the texts and task rows are filled when the
    // constructor returns.
    reload();
}

// The lookup can still hand out a record marked as deleted. It is turned into null here, so
// callers need a single test.
std::shared_ptr<StoredProject> ProjectDetail::project() const
{
    auto found = m_model.projectByID(m_projectId);
    return found && !found->isDeleted() ? found : nullptr;
}

void ProjectDetail::requestReload()
{
    m_reload.request();
}

// Merges the store into the form by comparing each typed text with the stored value of the
// previous read. With "Web" stored and "Web" in the field, a store that now says "Site" changes
// the field to "Site"; had "Webb" been typed, it stays, and restoreName() would then give "Site".
void ProjectDetail::reload()
{
    const auto current = project();
    if (!current) {
        // Only the tasks are emptied for a missing project; the name and code keep their last
        // texts.
        m_tasks.clear();
        emit changed();
        return;
    }
    // Text being typed stays; a field left as stored follows the store.
    if (m_name == m_storedName)
        m_name = current->name();
    if (m_code == m_storedCode.value_or(QString()))
        m_code = current->code().value_or(QString());
    // The stored copies are replaced only after both comparisons above, which need the previous
    // values to tell an edited field from an untouched one.
    m_storedName = current->name();
    m_storedCode = current->code();

    // The old rows are kept by id because the list is rebuilt in name order: a typed text and its
    // error follow their task even when it moves.
    QHash<QUuid, TaskRow> previous;
    for (const TaskRow &row : std::as_const(m_tasks))
        previous.insert(row.id, row);
    m_tasks.clear();
    std::vector<std::shared_ptr<StoredTask>> tasks;
    try {
        tasks = sortedTasks(current->tasks());
    } catch (const AppError &) {
        // Unreadable tasks show as an empty list. Texts typed into the rows are lost with it, as
        // `previous` lives only for this call.
        tasks.clear();
    }
    for (const auto &task : tasks) {
        // A task not listed before gets a default row, whose null id marks it as new. New and
        // unedited rows take the stored name; an edited row keeps its text and its error.
        TaskRow row = previous.value(task->id());
        if (row.id.isNull() || row.name == row.storedName) {
            row.id = task->id();
            row.name = task->name();
        }
        // Set after the test above, which compares the typed name with the former stored one.
        row.storedName = task->name();
        m_tasks.append(row);
    }
    emit changed();
}

// One locked part, details or tasks, is enough for the banner; locked colours alone do not show
// it.
bool ProjectDetail::showsBanner() const
{
    return !detailsEnabled() || !tasksEnabled();
}

QString ProjectDetail::bannerText() const
{
    return showsBanner() ? m_access.bannerText(localizedText(QStringLiteral("projects.title"))) : QString();
}

bool ProjectDetail::detailsEnabled() const
{
    return m_access.isEditable(ProfileFeature::projects);
}

bool ProjectDetail::tasksEnabled() const
{
    return m_access.isEditable(ProfileFeature::tasks);
}

bool ProjectDetail::swatchesEnabled() const
{
    return m_access.isEditable(ProfileFeature::projectColors);
}

bool ProjectDetail::showsHarvestNotice() const
{
    return m_access.isHarvestProfile();
}

// Common end of the edits that change a value. `error`, when given, is cleared on success and
// filled on refusal. edited() goes out before reload(), so a listener called directly still finds
// the former stored texts in this form. The reload also runs after a refusal, and its changed() is
// what announces the new error text.
Outcome ProjectDetail::settled(Outcome outcome, QString *error)
{
    if (error)
        *error = outcome ? QString() : outcome.reasonText();
    if (outcome)
        emit edited();
    reload();
    return outcome;
}

// The old error belonged to the former text and goes with it. Nothing is emitted here, unlike in
// restoreName().
void ProjectDetail::setNameText(const QString &text)
{
    m_name = text;
    m_nameError.clear();
}

Outcome ProjectDetail::commitName()
{
    ProjectChanges changes;
    changes.name = m_name;
    const Outcome outcome = m_model.updateProject(m_projectId, changes);
    return settled(outcome, &m_nameError);
}

// Puts back the copy taken by the last reload() without asking the store.
void ProjectDetail::restoreName()
{
    m_name = m_storedName;
    m_nameError.clear();
    emit changed();
}

void ProjectDetail::setCodeText(const QString &text)
{
    m_code = text;
    m_codeError.clear();
}

Outcome ProjectDetail::commitCode()
{
    ProjectChanges changes;
    // Both branches become std::optional<QString>, so an empty field assigns an optional that
    // holds nothing, not a bare std::nullopt.
    changes.code = m_code.isEmpty() ? std::nullopt : std::optional(m_code);
    return settled(m_model.updateProject(m_projectId, changes), &m_codeError);
}

void ProjectDetail::restoreCode()
{
    m_code = m_storedCode.value_or(QString());
    m_codeError.clear();
    emit changed();
}

// The first option has no id and stands for "no client", matching what selectedClientId() returns
// for a project without one. The rest follow the order of the cache.
QList<ProjectDetail::ClientOption> ProjectDetail::clientOptions() const
{
    QList<ClientOption> options{{std::nullopt, localizedText(QStringLiteral("clients.none"))}};
    for (const auto &client : m_model.caches().clients())
        options.append({client->id(), client->name()});
    return options;
}

std::optional<QUuid> ProjectDetail::selectedClientId() const
{
    const auto current = project();
    const auto client = current ? current->client() : nullptr;
    return client ? std::optional(client->id()) : std::nullopt;
}

// The id is looked up in the present client list, since the options shown may be older. `chosen`
// stays null both for no id and for an id not found.
Outcome ProjectDetail::chooseClient(const std::optional<QUuid> &id)
{
    std::shared_ptr<StoredClient> chosen;
    if (id) {
        const auto &clients = m_model.caches().clients();
        const auto found =
            std::find_if(clients.begin(), clients.end(), [&](const auto &client) { return client->id() == *id; });
        if (found != clients.end())
            chosen = *found;
    }
    ProjectChanges changes;
    changes.client = chosen;
    return settled(m_model.updateProject(m_projectId, changes));
}

bool ProjectDetail::isActive() const
{
    const auto current = project();
    return current && current->isActive();
}

// Passes no error text to settled(), so a refusal reaches the caller only through the returned
// Outcome.
Outcome ProjectDetail::setActive(bool active)
{
    ProjectChanges changes;
    changes.isActive = active;
    return settled(m_model.updateProject(m_projectId, changes));
}

QList<ProjectDetail::Swatch> ProjectDetail::swatches() const
{
    const auto current = project();
    return swatches(current ? current->colorHex() : std::nullopt);
}

// Lists the no-colour swatch first, then the palette in its order. A colour that parses but is not
// written exactly like a palette entry leaves every swatch unselected.
QList<ProjectDetail::Swatch> ProjectDetail::swatches(const std::optional<QString> &colorHex)
{
    // No colour is selected also for a text that does not parse.
    const bool hasColor = colorHex && !colorHex->isEmpty() && colorFromHex(*colorHex);
    QList<Swatch> list{{QString(), localizedText(QStringLiteral("projects.colour.none")), Qt::transparent, !hasColor}};
    for (const QString &entry : projectColorPalette())
        list.append({entry, QStringLiteral("#") + entry, colorFromHex(entry).value_or(Qt::gray), colorHex == entry});
    return list;
}

Outcome ProjectDetail::selectColor(const QString &hex)
{
    return settled(m_model.setProjectColor(m_projectId, hex.isEmpty() ? std::nullopt : std::optional(hex)));
}

std::vector<std::shared_ptr<StoredTask>> ProjectDetail::sortedTasks(std::vector<std::shared_ptr<StoredTask>> tasks)
{
    std::stable_sort(tasks.begin(), tasks.end(), [](const auto &a, const auto &b) {
        return localizedCaseInsensitiveCompare(a->name(), b->name()) < 0;
    });
    return tasks;
}

// Searches only this project's tasks, so the id of another project's task finds nothing. A failed
// read also gives null.
std::shared_ptr<StoredTask> ProjectDetail::task(const QUuid &id) const
{
    const auto current = project();
    if (!current)
        return nullptr;
    try {
        for (const auto &task : current->tasks()) {
            if (task->id() == id)
                return task;
        }
    } catch (const AppError &) {
    }
    return nullptr;
}

// The pointer leads into m_tasks and must not be kept across a reload(), which rebuilds that list.
ProjectDetail::TaskRow *ProjectDetail::taskRow(const QUuid &id)
{
    for (TaskRow &row : m_tasks) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

void ProjectDetail::setTaskText(const QUuid &id, const QString &text)
{
    if (TaskRow *row = taskRow(id)) {
        row->name = text;
        row->error.clear();
    }
}

Outcome ProjectDetail::commitTaskName(const QUuid &id)
{
    TaskRow *row = taskRow(id);
    const auto record = task(id);
    if (!row || !record)
        return gone();
    const Outcome outcome = m_model.renameTask(record, row->name);
    // The row is looked up again, as the earlier pointer would not survive a rebuild of the list
    // during the rename. The error has to be in the row before settled() reloads, because the
    // reload carries it into the new list and emits changed().
    if (TaskRow *after = taskRow(id))
        after->error = outcome ? QString() : outcome.reasonText();
    return settled(outcome);
}

void ProjectDetail::restoreTaskName(const QUuid &id)
{
    if (TaskRow *row = taskRow(id)) {
        row->name = row->storedName;
        row->error.clear();
    }
    emit changed();
}

void ProjectDetail::setNewTaskText(const QString &text)
{
    m_newTask = text;
    m_newTaskError.clear();
}

// A blank name or a missing project is reported only by the Outcome, while a refusal of the model
// also fills m_newTaskError. The typed text stays in all three cases.
Outcome ProjectDetail::addNewTask()
{
    const QString name = trimmedSpacesAndTabs(m_newTask);
    if (name.isEmpty())
        return Outcome::refused(textKey("task.refusal.name_empty"));
    const auto current = project();
    if (!current)
        return gone();
    const auto added = m_model.addTask(current, name);
    if (!added) {
        m_newTaskError = added.outcome().reasonText();
        emit changed();
        return added.outcome();
    }
    // Cleared before reload(), so that its changed() already shows an empty field. The callback
    // comes last and finds the new task in the list.
    m_newTask.clear();
    m_newTaskError.clear();
    reload();
    if (m_onStructuralChange)
        m_onStructuralChange();
    return Outcome::done();
}

// Returns an empty question for a missing project and only an error when counting throws; asks()
// is false for both. Otherwise the count picks the text: 0 and 1 have their own, and 1200 is
// inserted in the locale's form, "1,200" in US English.
DeleteQuestion ProjectDetail::deleteProjectQuestion() const
{
    const auto current = project();
    if (!current)
        return {};
    int count = 0;
    try {
        count = m_model.entryCount(*current);
    } catch (const AppError &error) {
        return {std::nullopt,
                localizedText(QStringLiteral("projects.delete.count_failed"), {error.localizedDescription()})};
    }
    const QString name = projectDisplayName(current->name());
    if (count == 1)
        return {localizedText(QStringLiteral("projects.delete.one_entry"), {name}), {}};
    if (count == 0)
        return {localizedText(QStringLiteral("projects.delete.no_entries"), {name}), {}};
    return {localizedText(QStringLiteral("projects.delete.entries"), {name, QLocale().toString(count)}), {}};
}

// On success only the callback runs; unlike confirmDeleteTask(), this does not reload the form
// itself.
Outcome ProjectDetail::confirmDeleteProject()
{
    const auto current = project();
    // Gone meanwhile: nothing left to delete.
    if (!current)
        return Outcome::done();
    const Outcome outcome = m_model.deleteProject(current);
    if (outcome && m_onStructuralChange)
        m_onStructuralChange();
    return outcome;
}

// Names the task and its project without counting entries, so this question never carries an
// error.
DeleteQuestion ProjectDetail::deleteTaskQuestion(const QUuid &taskId) const
{
    const auto current = project();
    const auto record = task(taskId);
    if (!current || !record)
        return {};
    return {localizedText(QStringLiteral("tasks.delete.message"),
                          {taskDisplayName(record->name()), projectDisplayName(current->name())}),
            {}};
}

Outcome ProjectDetail::confirmDeleteTask(const QUuid &taskId)
{
    const auto record = task(taskId);
    if (!record)
        return Outcome::done();
    const Outcome outcome = m_model.deleteTask(record);
    if (outcome) {
        // Reloading first means the callback finds the row already removed. After a refusal the
        // rows stay untouched.
        reload();
        if (m_onStructuralChange)
            m_onStructuralChange();
    }
    return outcome;
}

// Only a truly empty name is replaced; one made of blanks is shown as it is.
QString ProjectDetail::projectDisplayName(const QString &name)
{
    return name.isEmpty() ? localizedText(QStringLiteral("projects.untitled")) : name;
}

QString ProjectDetail::taskDisplayName(const QString &name)
{
    return name.isEmpty() ? localizedText(QStringLiteral("tasks.untitled")) : name;
}
