#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>
#include <vector>

class AppModel;
class ProjectTaskSelection;
class StoredProject;
class StoredTask;
class SyncProvider;

// What the entry editor's project and task picker offers and what choosing does: the projects the
// active sync provider accepts, grouped by client and searched; the chosen project's usable tasks;
// the keyboard highlight of both lists; the favourite star; the texts of the two fields. The lists
// are computed again only when the search text, the store's data or the provider changes, so
// reading them per paint costs nothing. `changed` follows every change a view shows. Main thread only.
class ProjectTaskPickerModel : public QObject
{
    Q_OBJECT

public:
    // One section of the project list.
    struct ProjectGroup {
        QString client;
        std::vector<std::shared_ptr<StoredProject>> projects;
    };

    // Reads and writes the two ids through `selection`, which must outlive the picker.
    ProjectTaskPickerModel(AppModel &app, ProjectTaskSelection &selection, QObject *parent = nullptr);
    ~ProjectTaskPickerModel() override;

    // ---- State ----
    bool showProjects() const { return m_showProjects; }
    bool showTasks() const { return m_showTasks; }
    QString projectSearch() const { return m_projectSearch; }
    QString taskSearch() const { return m_taskSearch; }
    std::optional<QUuid> highlightedProject() const { return m_highlightedProject; }
    std::optional<QUuid> highlightedTask() const { return m_highlightedTask; }
    // Typing in a list's search field; the highlight moves to the first match.
    void setProjectSearch(const QString &text);
    void setTaskSearch(const QString &text);

    // ---- Lists ----
    // The usable projects matching the search, by client (projects without one under the localized
    // "other client" text, placed among the clients by that text), each group and its projects in
    // code-point order of their canonical names.
    const std::vector<ProjectGroup> &groupedProjects() const;
    // The projects of all groups, group after group: the order of the arrow keys and Return.
    const std::vector<std::shared_ptr<StoredProject>> &orderedProjects() const;
    // The chosen project's usable tasks by name, matching the task search.
    const std::vector<std::shared_ptr<StoredTask>> &filteredTasks() const;
    // The chosen project, active or not; none when it does not exist.
    std::shared_ptr<StoredProject> selectedProject() const;
    // The chosen task among the chosen project's tasks; none when it is not one of them.
    std::shared_ptr<StoredTask> selectedTask() const;
    // Whether the chosen project has a usable task to choose, whatever the task search.
    bool hasUsableTasks() const;

    // ---- Field texts and enabled states ----
    bool isEnabled() const;
    // The project field's first line: the chosen project's client, else the generic caption.
    QString projectFieldCaption() const;
    // The project field's second line: the chosen project's name, else the prompt to choose one.
    QString projectFieldTitle() const;
    QString taskFieldTitle() const;
    bool isTaskFieldEnabled() const { return selectedProject() != nullptr; }
    // The manage link under the project list is offered only when the profile lets projects change.
    bool offersManageProjects() const;
    bool isFavoriteEnabled() const;
    bool isFavorite() const;

    // ---- Actions ----
    // Chooses the project; a change of project keeps the task only when the new project has exactly
    // one usable task of the same name (canonically equal, case-sensitive). Closes the list.
    void selectProject(const std::shared_ptr<StoredProject> &project);
    void selectTask(const std::shared_ptr<StoredTask> &task);
    // Opens a list with an empty search and the highlight on the current choice. The task list
    // opens only while a project is chosen.
    void openProjectList();
    void openTaskList();
    // The list's popover went away without a choice.
    void closeProjectList();
    void closeTaskList();
    // The highlight on the first item, or none for an empty list.
    void resetProjectHighlight();
    void resetTaskHighlight();
    // Up (−1) and Down (+1): clamped to the list, never wrapping; from no highlight to the first item.
    void moveProjectHighlight(int step);
    void moveTaskHighlight(int step);
    // Return: chooses the highlighted item, or the first when nothing is highlighted. False when
    // nothing listed was chosen; the list then stays open.
    bool confirmProjectHighlight();
    bool confirmTaskHighlight();
    // Adds or removes the chosen task as a favourite.
    void toggleFavorite();

signals:
    void changed();

private:
    struct ProjectRow;
    struct ProjectCatalogue;
    struct TaskCatalogue;

    // Notices a provider swap or another chosen project since the lists were computed.
    void refreshKeys() const;
    const ProjectCatalogue &projectCatalogue() const;
    const TaskCatalogue &taskCatalogue() const;
    void dropLists() const;
    void dataDidChange();
    void watchStore();
    void watchProvider(SyncProvider *provider) const;
    bool isUsable(const StoredTask &task) const;

    AppModel &m_app;
    ProjectTaskSelection &m_selection;

    bool m_showProjects = false;
    bool m_showTasks = false;
    QString m_projectSearch;
    QString m_taskSearch;
    std::optional<QUuid> m_highlightedProject;
    std::optional<QUuid> m_highlightedTask;

    // Caches, computed on first read after they were dropped.
    mutable QPointer<SyncProvider> m_provider;
    mutable QMetaObject::Connection m_providerConnection;
    QMetaObject::Connection m_saveConnection;
    QMetaObject::Connection m_recordsConnection;
    mutable std::unique_ptr<ProjectCatalogue> m_projectCatalogue;
    mutable std::optional<std::vector<ProjectGroup>> m_groupedProjects;
    mutable std::vector<std::shared_ptr<StoredProject>> m_orderedProjects;
    mutable std::unique_ptr<TaskCatalogue> m_taskCatalogue;
    mutable std::optional<std::vector<std::shared_ptr<StoredTask>>> m_filteredTasks;
};
