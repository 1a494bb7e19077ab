#pragma once

#include "CoalescedReload.h"
#include "core/Outcome.h"
#include "prefs/ProjectSort.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>
#include <vector>

class AppModel;
class CatalogueAccess;
class StoredProject;

// The projects tab without its widgets: the list of every project (read once per data change as
// plain values, so sorting and searching never touch the store), the four orders, the search, the
// selection, the count and the add popover's state. The recent order is asked of the model when
// the data or the order changes. Main thread only.
class ProjectsTasksForm : public QObject
{
    Q_OBJECT

public:
    // One project of the list as it was read.
    struct Row {
        QUuid id;
        QString name;
        // Empty without a client (a client with an empty name counts as none).
        QString clientName;
        std::optional<QString> code;
        int taskCount = 0;
        std::optional<QString> colorHex;
        bool isActive = true;
    };

    ProjectsTasksForm(AppModel &model, CatalogueAccess &access, QObject *parent = nullptr);

    // ---- The list ----
    // Every project in the order chosen, then narrowed by the search.
    QList<Row> visibleRows() const;
    // Every project in the fetch order (by name, runs of digits by value).
    const QList<Row> &allRows() const { return m_rows; }
    const Row *row(const QUuid &id) const;
    // Why the list could not be read; empty when it was. The list and the count are not shown then.
    const QString &loadError() const { return m_loadError; }
    // "1 project" or "n projects", counting every project; none while the list is unreadable.
    std::optional<QString> countText() const;
    // The project's colour, the fallback without one, faded for an inactive project.
    static QColor dotColor(const Row &row, const QColor &fallback);
    // The name shown in a row.
    static QString rowTitle(const Row &row);

    // ---- Order and search ----
    ProjectSort sort() const;
    void setSort(ProjectSort sort);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    // Spaces and tabs trimmed, lower-cased, in composed form; empty shows every project.
    static QString searchQuery(const QString &text);
    static bool matchesSearch(const Row &row, const QString &query);
    // The rows in the order; `recentOrder` holds the ids most recently used first for `recent`.
    static QList<Row> sorted(const QList<Row> &rows, ProjectSort sort, const QList<QUuid> &recentOrder = {});
    static bool nameAscending(const Row &a, const Row &b);
    // Rows with a key before rows without one (an empty key counts as none), then the keys by the
    // name comparison, then the names.
    static bool keyAscending(const QString &keyA, const QString &keyB, const Row &a, const Row &b);

    // ---- Selection ----
    std::optional<QUuid> selectedId() const { return m_selectedId; }
    void select(const std::optional<QUuid> &id);
    // Keeps a selection that still exists, hidden by the search or not; otherwise the first project
    // by name, or none.
    void ensureSelection();

    // ---- Adding ----
    bool canEditProjects() const;
    bool isAddOpen() const { return m_addOpen; }
    void openAdd();
    void closeAdd();
    QString newProjectText() const { return m_newProject; }
    void setNewProjectText(const QString &text);
    QString addError() const { return m_addError; }
    bool canAddProject() const;
    // Adds the typed name, trimmed of spaces and tabs, selects it and closes the popover; a
    // refusal or failure keeps the popover open with its text and the reason.
    Outcome addProject();

public slots:
    // Reads the list again at the end of this event-loop turn.
    void requestReload();

signals:
    // The rows, their order, the selection or the add state changed.
    void changed();
    void selectionChanged();

private:
    void reload();
    void computeRecentOrder(const std::vector<std::shared_ptr<StoredProject>> &projects);

    AppModel &m_model;
    CatalogueAccess &m_access;
    CoalescedReload m_reload;
    QList<Row> m_rows;
    QList<Row> m_sortedRows;
    QList<QUuid> m_recentOrder;
    QString m_loadError;
    QString m_searchText;
    std::optional<QUuid> m_selectedId;
    bool m_addOpen = false;
    QString m_newProject;
    QString m_addError;
};
