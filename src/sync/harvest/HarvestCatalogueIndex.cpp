/*
 * Maps Harvest ids to local records in two steps: a link is found by remote id, then the record by
 * the link's local id. The constructor fills the hashes for both steps, and the ensure methods
 * update what they find or create what is missing, adding it to the hashes so that later calls on
 * the same index see it. A client from ensureClient can be passed to ensureProject, and a project
 * from there to ensureTask. deactivateAll has to run before the ensure calls of a pass, since it
 * would undo the active flags they set.
 */
#include "HarvestCatalogueIndex.h"

#include "model/StoredClient.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/store/StoreContext.h"
#include "text/UuidText.h"
#include "time/AppClock.h"

namespace {

// The link draws the random local id, and the caller must create the record under link->localID(),
// or the two will not find each other.
std::shared_ptr<StoredHarvestRecordLink> newLink(const QUuid &connectionID, HarvestRecordKind kind, qint64 remoteID,
                                                 bool isRemoteActive)
{
    return StoredHarvestRecordLink::init(connectionID, kind, QUuid::createUuid(), remoteID, std::nullopt, false,
                                         isRemoteActive);
}

} // namespace

HarvestCatalogueIndex::HarvestCatalogueIndex(StoreContext &context, const QUuid &connectionID)
    : m_context(context), m_connectionID(connectionID)
{
    // A failed fetch throws on: treating it as "no records" would recreate the whole catalogue under
    // ids that already exist.
    for (const auto &client : m_context.fetch<StoredClient>())
        m_clientsByLocalID.insert(client->id(), client);
    for (const auto &project : m_context.fetch<StoredProject>())
        m_projectsByLocalID.insert(project->id(), project);
    for (const auto &task : m_context.fetch<StoredTask>())
        m_tasksByLocalID.insert(task->id(), task);

    // Read after the tasks, because the loop below looks up each task link's task in
    // m_tasksByLocalID.
    const auto links = m_context.fetch<StoredHarvestRecordLink>(
        FetchDescriptor(StoredHarvestRecordLink::otherKindsPredicate(connectionID, HarvestRecordKind::entry)));
    for (const auto &link : links) {
        const auto kind = link->kind();
        // A link without a readable kind is left out of the index but stays in the store.
        if (!kind)
            continue;
        switch (*kind) {
        case HarvestRecordKind::client:
            // With two links for one remote id, the first one fetched wins; replacing it could
            // switch the id to another local record.
            if (link->remoteID() && !m_clientLinksByRemoteID.contains(*link->remoteID()))
                m_clientLinksByRemoteID.insert(*link->remoteID(), link);
            break;
        case HarvestRecordKind::project:
            if (link->remoteID() && !m_projectLinksByRemoteID.contains(*link->remoteID()))
                m_projectLinksByRemoteID.insert(*link->remoteID(), link);
            break;
        case HarvestRecordKind::task: {
            const auto task = m_tasksByLocalID.value(link->localID());
            if (!task) {
                m_context.deleteRecord(link); // its task is gone; goes with the caller's next save
                break;
            }
            // The key needs the local project's id, so the link of a task without a project is not
            // indexed and ensureTask will not find it.
            if (link->remoteID() && task->project())
                m_taskLinksByRemoteAndProject.insert(taskKey(task->project()->id(), *link->remoteID()), link);
            break;
        }
        case HarvestRecordKind::entry:
            break;
        }
    }
}

QString HarvestCatalogueIndex::taskKey(const QUuid &projectID, qint64 remoteTaskID)
{
    // A Harvest task can belong to several projects, so its id alone is not unique here: task 7
    // used in two projects gives two keys ending in ":7", and so two local tasks.
    return uuidLower(projectID) + QLatin1Char(':') + QString::number(remoteTaskID);
}

void HarvestCatalogueIndex::deactivateAll()
{
    // Projects without a link are left alone, so purely local ones stay active. Clients and their
    // links are not touched either.
    for (const auto &link : std::as_const(m_projectLinksByRemoteID)) {
        link->setIsRemoteActive(false);
        if (const auto project = m_projectsByLocalID.value(link->localID()))
            project->setIsActive(false);
    }
    // For tasks, activity is changed on the link only; the task record stays as it is.
    for (const auto &link : std::as_const(m_taskLinksByRemoteAndProject))
        link->setIsRemoteActive(false);
}

std::shared_ptr<StoredClient> HarvestCatalogueIndex::ensureClient(qint64 remoteID, const QString &name)
{
    auto link = m_clientLinksByRemoteID.value(remoteID);
    if (link) {
        if (const auto client = m_clientsByLocalID.value(link->localID())) {
            // Writing only on a real difference keeps updatedAt still when Harvest sends the same
            // name again.
            if (client->name() != name) {
                client->setName(name);
                client->setUpdatedAt(AppClock::now().toUTC());
            }
            link->setIsRemoteActive(true);
            return client;
        }
    } else {
        link = newLink(m_connectionID, HarvestRecordKind::client, remoteID, true);
    }
    // A link whose client is missing is healed: the client comes back under the link's local id.
    const auto client = StoredClient::init(name, std::nullopt, link->localID());
    m_context.insert(client);
    // A healed link already belongs to a context; only a newly made one has to be inserted.
    if (!link->context())
        m_context.insert(link);
    link->setIsDirty(false);
    link->setIsRemoteActive(true);
    // Without these two entries, a second call for the same remote id in this pass would create
    // the client again.
    m_clientsByLocalID.insert(client->id(), client);
    m_clientLinksByRemoteID.insert(remoteID, link);
    return client;
}

std::shared_ptr<StoredProject> HarvestCatalogueIndex::ensureProject(qint64 remoteID, const QString &name,
                                                                    const std::optional<QString> &code,
                                                                    const std::shared_ptr<StoredClient> &client,
                                                                    bool isActive, bool preserveActiveState)
{
    auto link = m_projectLinksByRemoteID.value(remoteID);
    if (link) {
        if (const auto project = m_projectsByLocalID.value(link->localID())) {
            bool changed = false;
            if (project->name() != name) {
                project->setName(name);
                changed = true;
            }
            // An absent code never clears a stored one.
            if (code && project->code() != code) {
                project->setCode(code);
                changed = true;
            }
            // Clients are compared by id, with none as a value of its own: passing no client
            // detaches the project from its current one.
            const auto currentClient = project->client();
            const std::optional<QUuid> currentClientID =
                currentClient ? std::optional(currentClient->id()) : std::nullopt;
            const std::optional<QUuid> wantedClientID = client ? std::optional(client->id()) : std::nullopt;
            if (currentClientID != wantedClientID) {
                project->setClient(client);
                changed = true;
            }
            // With preserveActiveState, the flags of both project and link stay as they are and
            // isActive is ignored. This holds for existing projects only; one created below takes
            // isActive either way.
            if (!preserveActiveState) {
                if (project->isActive() != isActive) {
                    project->setIsActive(isActive);
                    changed = true;
                }
                // Set even when the project already had this state, since the link's flag may
                // differ. It does not count as a change for updatedAt.
                link->setIsRemoteActive(isActive);
            }
            if (changed)
                project->setUpdatedAt(AppClock::now().toUTC());
            return project;
        }
    } else {
        link = newLink(m_connectionID, HarvestRecordKind::project, remoteID, isActive);
    }
    // Reached with a new link, or with an old one whose project is missing; the project then
    // returns under the old local id, so whatever refers to that id fits again.
    const auto project = StoredProject::init(link->localID(), name, code, client, isActive, std::nullopt);
    m_context.insert(project);
    if (!link->context())
        m_context.insert(link);
    link->setIsDirty(false);
    link->setIsRemoteActive(isActive);
    m_projectsByLocalID.insert(project->id(), project);
    m_projectLinksByRemoteID.insert(remoteID, link);
    return project;
}

std::shared_ptr<StoredTask> HarvestCatalogueIndex::ensureTask(qint64 remoteID, const QString &name,
                                                              const std::shared_ptr<StoredProject> &project,
                                                              bool isActive, bool preserveActiveState)
{
    // The project must not be null, and its local id, not its Harvest id, goes into the key.
    const QString key = taskKey(project->id(), remoteID);
    if (const auto link = m_taskLinksByRemoteAndProject.value(key)) {
        if (const auto task = m_tasksByLocalID.value(link->localID())) {
            if (task->name() != name) {
                task->setName(name);
                task->setUpdatedAt(AppClock::now().toUTC());
            }
            // As with projects, the flag only protects an existing link; a new one below starts
            // with isActive.
            if (!preserveActiveState)
                link->setIsRemoteActive(isActive);
            return task;
        }
    }
    // Always a new link: a link whose task is missing is left for the next index to delete.
    const auto link = newLink(m_connectionID, HarvestRecordKind::task, remoteID, isActive);
    const auto task = StoredTask::init(link->localID(), name, project);
    m_context.insert(task);
    m_context.insert(link);
    m_tasksByLocalID.insert(task->id(), task);
    // This replaces any earlier link under the key, so later lookups reach the new task.
    m_taskLinksByRemoteAndProject.insert(key, link);
    return task;
}

std::optional<std::pair<std::shared_ptr<StoredProject>, std::shared_ptr<StoredTask>>>
HarvestCatalogueIndex::projectAndTask(qint64 projectID, qint64 taskID) const
{
    // The project has to be resolved first, because the task key is built from its local id.
    // Active flags are not checked, so inactive pairs are returned too.
    const auto projectLink = m_projectLinksByRemoteID.value(projectID);
    const auto project = projectLink ? m_projectsByLocalID.value(projectLink->localID()) : nullptr;
    if (!project)
        return std::nullopt;
    const auto taskLink = m_taskLinksByRemoteAndProject.value(taskKey(project->id(), taskID));
    const auto task = taskLink ? m_tasksByLocalID.value(taskLink->localID()) : nullptr;
    if (!task)
        return std::nullopt;
    return std::pair{project, task};
}
