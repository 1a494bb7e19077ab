#pragma once

#include "CoalescedReload.h"
#include "DeleteQuestion.h"
#include "core/Outcome.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppModel;
class CatalogueAccess;
class StoredProject;
class StoredTask;

// The form of one project without its widgets, kept by the project's id and fetched again at each
// use, so a project deleted meanwhile makes every action do nothing. The name, the code and each
// task's name live here as typed and reach the project only on commit (Return); Escape puts the
// stored value back. Each part is editable only while the provider lets it be written, the colours
// included. `onStructuralChange` runs after a task was added or deleted and after the project was
// deleted. Main thread only.
class ProjectDetail : public QObject
{
    Q_OBJECT

public:
    struct TaskRow {
        QUuid id;
        QString storedName;
        QString name;
        QString error;
    };
    struct Swatch {
        // Empty for the no-colour swatch.
        QString hex;
        QString label;
        QColor fill;
        bool selected = false;
    };
    struct ClientOption {
        std::optional<QUuid> id;
        QString label;
    };

    ProjectDetail(AppModel &model, CatalogueAccess &access, const QUuid &projectId,
                  std::function<void()> onStructuralChange, QObject *parent = nullptr);

    QUuid projectId() const { return m_projectId; }
    // None once the project is gone.
    std::shared_ptr<StoredProject> project() const;

    // ---- Access ----
    bool showsBanner() const;
    QString bannerText() const;
    bool detailsEnabled() const;
    bool tasksEnabled() const;
    bool showsAddTask() const { return tasksEnabled(); }
    bool swatchesEnabled() const;
    bool showsHarvestNotice() const;

    // ---- Name, client, code, active ----
    QString nameText() const { return m_name; }
    void setNameText(const QString &text);
    Outcome commitName();
    void restoreName();
    QString codeText() const { return m_code; }
    void setCodeText(const QString &text);
    // An empty code is none; blanks are stored as typed.
    Outcome commitCode();
    void restoreCode();
    // The reason the last name or code commit was refused; empty when it was not.
    QString nameError() const { return m_nameError; }
    QString codeError() const { return m_codeError; }
    QList<ClientOption> clientOptions() const;
    std::optional<QUuid> selectedClientId() const;
    // A client no longer in the list leaves the project without one.
    Outcome chooseClient(const std::optional<QUuid> &id);
    bool isActive() const;
    Outcome setActive(bool active);

    // ---- Colour ----
    QList<Swatch> swatches() const;
    static QList<Swatch> swatches(const std::optional<QString> &colorHex);
    // The empty text chooses no colour.
    Outcome selectColor(const QString &hex);

    // ---- Tasks ----
    const QList<TaskRow> &taskRows() const { return m_tasks; }
    // By name, case-insensitive in the locale's order; equal names keep the project's order.
    static std::vector<std::shared_ptr<StoredTask>> sortedTasks(std::vector<std::shared_ptr<StoredTask>> tasks);
    void setTaskText(const QUuid &id, const QString &text);
    Outcome commitTaskName(const QUuid &id);
    void restoreTaskName(const QUuid &id);
    QString newTaskText() const { return m_newTask; }
    void setNewTaskText(const QString &text);
    QString newTaskError() const { return m_newTaskError; }
    // Adds the typed name trimmed of spaces and tabs; a blank text stays and adds nothing.
    Outcome addNewTask();

    // ---- Deleting ----
    DeleteQuestion deleteProjectQuestion() const;
    Outcome confirmDeleteProject();
    DeleteQuestion deleteTaskQuestion(const QUuid &taskId) const;
    Outcome confirmDeleteTask(const QUuid &taskId);

    // The project's name, or "projects.untitled" for an empty one.
    static QString projectDisplayName(const QString &name);
    static QString taskDisplayName(const QString &name);

public slots:
    void requestReload();

signals:
    void changed();
    // A committed edit changed what the project list shows.
    void edited();

private:
    void reload();
    std::shared_ptr<StoredTask> task(const QUuid &id) const;
    TaskRow *taskRow(const QUuid &id);
    Outcome settled(Outcome outcome, QString *error = nullptr);

    AppModel &m_model;
    CatalogueAccess &m_access;
    QUuid m_projectId;
    std::function<void()> m_onStructuralChange;
    CoalescedReload m_reload;
    QString m_storedName;
    std::optional<QString> m_storedCode;
    QString m_name;
    QString m_code;
    QString m_nameError;
    QString m_codeError;
    QList<TaskRow> m_tasks;
    QString m_newTask;
    QString m_newTaskError;
};
