#pragma once

#include <QHash>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>
#include <utility>

class StoreContext;
class StoredClient;
class StoredHarvestRecordLink;
class StoredProject;
class StoredTask;

// A short-lived index over one Harvest connection's catalogue: which local client, project and task
// stands for a Harvest id, and the operations that create or update them (with their links) so the
// local catalogue follows Harvest. It writes into its context and never saves; the caller saves.
// Main thread only, like the store.
class HarvestCatalogueIndex
{
public:
    // Loads every client, project and task and the connection's non-entry links. Throws StoreError
    // when a fetch fails: an index built from a failed read would recreate records that exist.
    HarvestCatalogueIndex(StoreContext &context, const QUuid &connectionID);

    // Marks every linked project (and its link) and every task link inactive.
    void deactivateAll();
    std::shared_ptr<StoredClient> ensureClient(qint64 remoteID, const QString &name);
    std::shared_ptr<StoredProject> ensureProject(qint64 remoteID, const QString &name,
                                                 const std::optional<QString> &code,
                                                 const std::shared_ptr<StoredClient> &client, bool isActive,
                                                 bool preserveActiveState);
    std::shared_ptr<StoredTask> ensureTask(qint64 remoteID, const QString &name,
                                           const std::shared_ptr<StoredProject> &project, bool isActive,
                                           bool preserveActiveState);
    // The local pair for Harvest ids; none when either is unknown. Creates nothing.
    std::optional<std::pair<std::shared_ptr<StoredProject>, std::shared_ptr<StoredTask>>>
    projectAndTask(qint64 projectID, qint64 taskID) const;

    // The local project's lower-case UUID, ":" and the Harvest task id.
    static QString taskKey(const QUuid &projectID, qint64 remoteTaskID);

private:
    using LinkPointer = std::shared_ptr<StoredHarvestRecordLink>;

    StoreContext &m_context;
    QUuid m_connectionID;
    QHash<QUuid, std::shared_ptr<StoredClient>> m_clientsByLocalID;
    QHash<QUuid, std::shared_ptr<StoredProject>> m_projectsByLocalID;
    QHash<QUuid, std::shared_ptr<StoredTask>> m_tasksByLocalID;
    QHash<qint64, LinkPointer> m_clientLinksByRemoteID;
    QHash<qint64, LinkPointer> m_projectLinksByRemoteID;
    QHash<QString, LinkPointer> m_taskLinksByRemoteAndProject;
};
