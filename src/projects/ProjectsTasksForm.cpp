/*
 * Reads all projects into plain rows and serves them sorted, searched and with one selected. Store
 * signals are gathered by m_reload, while a new sort order calls reload() at once. There the rows
 * are read first, then the recent order, then the sorted copy, then the selection is checked, and
 * changed() closes the pass. Searching filters the sorted copy whenever visibleRows() is asked and
 * reads nothing from the store. m_rows stays in fetch order, which ensureSelection() relies on for
 * its choice.
 */
#include "ProjectsTasksForm.h"

#include "CatalogueAccess.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "model/StoredClient.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "prefs/Log.h"
#include "text/BlankTrim.h"
#include "text/ColorHelpers.h"
#include "text/LocalizedCaseInsensitiveCompare.h"

#include <QHash>
#include <QLocale>
#include <algorithm>

namespace {

constexpr double inactiveDotOpacity = 0.4;

// Both sides of a search pass through here. Composing after lower-casing makes "E" followed by a
// combining acute accent equal to the single character "é".
QString searchable(const QString &text)
{
    return text.toLower().normalized(QString::NormalizationForm_C);
}

// Copies the values, so a row stays as read when its project changes later. reload() calls this
// inside its try block: an AppError while reading the tasks fails the whole list.
ProjectsTasksForm::Row rowOf(const StoredProject &project)
{
    ProjectsTasksForm::Row row;
    row.id = project.id();
    row.name = project.name();
    if (const auto client = project.client())
        row.clientName = client->name();
    row.code = project.code();
    row.taskCount = int(project.tasks().size());
    row.colorHex = project.colorHex();
    row.isActive = project.isActive();
    return row;
}

} // namespace

ProjectsTasksForm::ProjectsTasksForm(AppModel &model, CatalogueAccess &access, QObject *parent)
    : QObject(parent), m_model(model), m_access(access)
{
    connect(&m_reload, &CoalescedReload::reload, this, &ProjectsTasksForm::reload);
    StoreCaches &caches = model.caches();
    for (auto signal : {&StoreCaches::projectsChanged, &StoreCaches::clientsChanged, &StoreCaches::todayEntriesChanged})
        connect(&caches, signal, &m_reload, &CoalescedReload::request);
    connect(&model, &AppModel::dataVersionChanged, &m_reload, &CoalescedReload::request);
    // closeAdd() emits changed() itself, so losing the right to edit with the popover open signals
    // twice.
    connect(&access, &CatalogueAccess::changed, this, [this] {
        // Adding ends where projects may no longer be edited.
        if (m_addOpen && !canEditProjects())
            closeAdd();
        emit changed();
    });
    // The recent order is read with the list.
    connect(&model.prefs(), &Preferences::projectSortChanged, this, &ProjectsTasksForm::reload);
    reload();
    ensureSelection();
}

void ProjectsTasksForm::requestReload()
{
    m_reload.request();
}

// Each step uses the result of the one before: sorted() needs m_recentOrder, and ensureSelection()
// needs the new m_rows.
void ProjectsTasksForm::reload()
{
    m_rows.clear();
    m_loadError.clear();
    std::vector<std::shared_ptr<StoredProject>> projects;
    try {
        projects = m_model.fetchProjectsByName();
        for (const auto &project : projects)
            m_rows.append(rowOf(*project));
    } catch (const AppError &error) {
        // Rows read before the failure are dropped too, so the error never stands beside half a
        // list. The empty `projects` also keeps computeRecentOrder() from asking the model.
        projects.clear();
        m_rows.clear();
        m_loadError = localizedText(QStringLiteral("projects.error.unreadable"), {error.localizedDescription()});
    }
    computeRecentOrder(projects);
    m_sortedRows = sorted(m_rows, sort(), m_recentOrder);
    ensureSelection();
    emit changed();
}

// Leaves the order empty unless `recent` is chosen, so the usage is not asked for the other three
// orders.
void ProjectsTasksForm::computeRecentOrder(const std::vector<std::shared_ptr<StoredProject>> &projects)
{
    m_recentOrder.clear();
    if (sort() != ProjectSort::recent || projects.empty())
        return;
    try {
        for (const auto &project : m_model.projectUsage(projects))
            m_recentOrder.append(project->id());
    } catch (const AppError &error) {
        // The name order stands in; the list itself was read.
        qCWarning(Log::store) << "The recent order of the projects could not be read:" << error.localizedDescription();
        m_recentOrder.clear();
    }
}

// The query is prepared once for all rows; matchesSearch() expects it in that form.
QList<ProjectsTasksForm::Row> ProjectsTasksForm::visibleRows() const
{
    const QString query = searchQuery(m_searchText);
    if (query.isEmpty())
        return m_sortedRows;
    QList<Row> shown;
    for (const Row &row : m_sortedRows) {
        if (matchesSearch(row, query))
            shown.append(row);
    }
    return shown;
}

// Searches all rows, including those hidden by the search. The pointer leads into m_rows and is
// valid only until the next reload().
const ProjectsTasksForm::Row *ProjectsTasksForm::row(const QUuid &id) const
{
    for (const Row &row : m_rows) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

// Only exactly one project has its own text; an empty list uses the plural with "0".
std::optional<QString> ProjectsTasksForm::countText() const
{
    if (!m_loadError.isEmpty())
        return std::nullopt;
    if (m_rows.size() == 1)
        return localizedText(QStringLiteral("projects.count.one"));
    return localizedText(QStringLiteral("projects.count.many"), {QLocale().toString(qlonglong(m_rows.size()))});
}

// A colour text that does not parse counts as none. The fading comes last, so it applies to the
// fallback as well.
QColor ProjectsTasksForm::dotColor(const Row &row, const QColor &fallback)
{
    std::optional<QColor> own;
    if (row.colorHex && !row.colorHex->isEmpty())
        own = colorFromHex(*row.colorHex);
    const QColor color = own.value_or(fallback);
    return row.isActive ? color : withOpacity(color, inactiveDotOpacity);
}

QString ProjectsTasksForm::rowTitle(const Row &row)
{
    return row.name.isEmpty() ? localizedText(QStringLiteral("common.untitled")) : row.name;
}

ProjectSort ProjectsTasksForm::sort() const
{
    return m_model.prefs().projectSort();
}

// Only writes the preference. The rows are sorted again by reload(), which the constructor
// connects to projectSortChanged.
void ProjectsTasksForm::setSort(ProjectSort sort)
{
    m_model.prefs().setProjectSort(sort);
}

// Needs no new sort, because visibleRows() filters on demand. The selection stays even if its row
// is now hidden.
void ProjectsTasksForm::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit changed();
}

// For example, "  Web" followed by a tab becomes "web".
QString ProjectsTasksForm::searchQuery(const QString &text)
{
    return searchable(trimmedSpacesAndTabs(text));
}

// `query` must come from searchQuery(): only the row's texts are converted here, so a raw "Web"
// would match nothing. An empty query matches every row through its name.
bool ProjectsTasksForm::matchesSearch(const Row &row, const QString &query)
{
    if (searchable(row.name).contains(query))
        return true;
    if (!row.clientName.isEmpty() && searchable(row.clientName).contains(query))
        return true;
    return row.code && searchable(*row.code).contains(query);
}

// Equal names must give false both ways, as the sort needs a strict order; such rows then keep
// their former order.
bool ProjectsTasksForm::nameAscending(const Row &a, const Row &b)
{
    return localizedCaseInsensitiveCompare(a.name, b.name) < 0;
}

bool ProjectsTasksForm::keyAscending(const QString &keyA, const QString &keyB, const Row &a, const Row &b)
{
    // Exactly one key is empty here, and the row that has a key goes first: "B", "", "A" sort as
    // "A", "B", "". Two empty keys compare as equal below and leave the decision to the names.
    if (keyA.isEmpty() != keyB.isEmpty())
        return !keyA.isEmpty();
    const int order = localizedCaseInsensitiveCompare(keyA, keyB);
    if (order != 0)
        return order < 0;
    return nameAscending(a, b);
}

QList<ProjectsTasksForm::Row> ProjectsTasksForm::sorted(const QList<Row> &rows, ProjectSort sort,
                                                        const QList<QUuid> &recentOrder)
{
    QList<Row> result = rows;
    switch (sort) {
    case ProjectSort::name:
        std::stable_sort(result.begin(), result.end(), &ProjectsTasksForm::nameAscending);
        break;
    case ProjectSort::client:
        std::stable_sort(result.begin(), result.end(),
                         [](const Row &a, const Row &b) { return keyAscending(a.clientName, b.clientName, a, b); });
        break;
    case ProjectSort::code:
        std::stable_sort(result.begin(), result.end(), [](const Row &a, const Row &b) {
            return keyAscending(a.code.value_or(QString()), b.code.value_or(QString()), a, b);
        });
        break;
    case ProjectSort::recent: {
        // Maps each id to its place in the recent order, so a comparison needs no search through
        // the list. With the order C, A and the rows A, B, C, D the result is C, A, B, D.
        QHash<QUuid, qsizetype> rank;
        for (qsizetype index = 0; index < recentOrder.size(); ++index)
            rank.insert(recentOrder.at(index), index);
        // Without an answer of the model the name order stands in.
        std::stable_sort(result.begin(), result.end(), [&rank](const Row &a, const Row &b) {
            // -1 marks a row missing from the recent order. Ranked rows come first by rank, the
            // others after them by name.
            const qsizetype rankA = rank.value(a.id, -1);
            const qsizetype rankB = rank.value(b.id, -1);
            if (rankA >= 0 && rankB >= 0)
                return rankA < rankB;
            if ((rankA >= 0) != (rankB >= 0))
                return rankA >= 0;
            return nameAscending(a, b);
        });
        break;
    }
    }
    return result;
}

// The new id is stored before the signals, so listeners already read it. Choosing the same id
// again emits nothing, which lets ensureSelection() run after every reload. Whether the project
// exists is not checked here.
void ProjectsTasksForm::select(const std::optional<QUuid> &id)
{
    if (id == m_selectedId)
        return;
    m_selectedId = id;
    emit selectionChanged();
    emit changed();
}

// Asks the model and not the rows whether the selection still exists, so it also survives a list
// that could not be read. The replacement comes from m_rows, hence the first by name whatever
// order is shown.
void ProjectsTasksForm::ensureSelection()
{
    if (m_selectedId && m_model.projectByID(m_selectedId))
        return;
    // The rows may not have caught up with a deletion yet.
    for (const Row &row : std::as_const(m_rows)) {
        if (m_model.projectByID(row.id))
            return select(row.id);
    }
    select(std::nullopt);
}

bool ProjectsTasksForm::canEditProjects() const
{
    return m_access.isEditable(ProfileFeature::projects);
}

// Starts with an empty field each time; a text left by an earlier closing is dropped here and not
// in closeAdd().
void ProjectsTasksForm::openAdd()
{
    if (!canEditProjects())
        return;
    m_newProject.clear();
    m_addError.clear();
    m_addOpen = true;
    emit changed();
}

void ProjectsTasksForm::closeAdd()
{
    if (!m_addOpen)
        return;
    m_addOpen = false;
    emit changed();
}

void ProjectsTasksForm::setNewProjectText(const QString &text)
{
    m_newProject = text;
    m_addError.clear();
}

// Uses the same trimming as addProject(), so the two agree on what counts as blank.
bool ProjectsTasksForm::canAddProject() const
{
    return !trimmedSpacesAndTabs(m_newProject).isEmpty();
}

// A blank name is reported only by the Outcome; a refusal of the model also fills m_addError.
Outcome ProjectsTasksForm::addProject()
{
    const QString name = trimmedSpacesAndTabs(m_newProject);
    if (name.isEmpty())
        return Outcome::refused(textKey("project.refusal.name_empty"));
    const auto added = m_model.addProject(name, nullptr, std::nullopt, true);
    if (!added) {
        m_addError = added.outcome().reasonText();
        emit changed();
        return added.outcome();
    }
    m_newProject.clear();
    m_addError.clear();
    // Set directly and not through closeAdd(), as the changed() of reload() announces it. The
    // reload comes before select(), so listeners to the selection can find the new row.
    m_addOpen = false;
    reload();
    select(added.value()->id());
    return Outcome::done();
}
