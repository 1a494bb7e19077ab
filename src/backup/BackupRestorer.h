#pragma once

#include "BackupIO.h"

#include <QHash>
#include <QSet>
#include <QUuid>
#include <memory>

class EntityResolver;
class StoreContext;
class StoredClient;
class StoredProject;
class StoredTask;

// Turns one decoded backup document into records of a store: clients, projects with their tasks,
// entries, breaks, days off and favourites, in that order and each list in document order. It only
// inserts: it never fetches beyond the resolver's task lists, deletes or saves. Nothing here fails:
// a record that cannot be placed is dated from its start, left without a project or skipped.
// Of records of one kind that share an id the first stands and the others are skipped with a log line,
// so the save cannot fail on a repeated id; references to that id resolve to the first.
// One restorer serves one restore. Main thread.
class BackupRestorer
{
public:
    BackupRestorer(StoreContext &context, EntityResolver &resolver);

    void restore(const BackupIO::Backup &backup);
    // What a restore does to the store before its save: everything but the kept locked edits goes
    // (nothing else holds them), the backup's records come in, days off without an amount get
    // `fullDaySeconds`. Throws the store's error; the rollback is the caller's.
    static void replaceStoreData(StoreContext &context, const BackupIO::Backup &backup, double fullDaySeconds);

private:
    void restoreClients(const QList<BackupIO::Client> &clients);
    void restoreProjects(const QList<BackupIO::Project> &projects);
    void restoreTasks(const QList<BackupIO::Task> &tasks, const std::shared_ptr<StoredProject> &project);
    void restoreEntries(const QList<BackupIO::Entry> &entries);
    void restoreBreaks(const QList<BackupIO::Break> &breaks);
    void restoreDaysOff(const QList<BackupIO::DayOff> &daysOff);
    void restoreFavorites(const QList<BackupIO::Favorite> &favorites);

    // The task of that id when it belongs to `project`.
    std::shared_ptr<StoredTask> taskInProject(const std::optional<QUuid> &taskId,
                                              const std::shared_ptr<StoredProject> &project) const;
    // False, with a log line, when a record of the kind already took the id.
    static bool claim(QSet<QUuid> &taken, const QUuid &id, const char *kind);

    StoreContext &m_context;
    EntityResolver &m_resolver;
    QHash<QUuid, std::shared_ptr<StoredClient>> m_clientByID;
    QHash<QUuid, std::shared_ptr<StoredProject>> m_projectByID;
    QHash<QUuid, std::shared_ptr<StoredTask>> m_taskByID;
    QSet<QUuid> m_clientIDs;
    QSet<QUuid> m_projectIDs;
    QSet<QUuid> m_taskIDs;
    QSet<QUuid> m_entryIDs;
    QSet<QUuid> m_breakIDs;
    QSet<QUuid> m_dayOffIDs;
};
