// Projects and tasks: look-ups, the two list orders, and creating and deleting them.
#include "AppModel.h"

#include "ProjectUsage.h"
#include "StoreCaches.h"
#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "model/SyncRecordReference.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "prefs/Log.h"
#include "sync/SyncProvider.h"
#include "text/LocalizedStandardCompare.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>

namespace {

// Case-insensitive, in the locale's order.
int compareNames(const QString &a, const QString &b)
{
    return QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded());
}

} // namespace

std::shared_ptr<StoredProject> AppModel::projectByID(const std::optional<QUuid> &id)
{
    if (!id)
        return nullptr;
    for (const auto &project : caches().projects()) {
        if (project->id() == *id)
            return project;
    }
    // Inactive projects are not cached.
    try {
        const auto found = context().fetch<StoredProject>(FetchDescriptor(field("id") == *id, {}, 1));
        return found.empty() ? nullptr : found.front();
    } catch (const AppError &) {
        return nullptr;
    }
}

std::vector<std::shared_ptr<StoredProject>> AppModel::fetchProjectsByName()
{
    auto projects = context().fetch<StoredProject>();
    std::stable_sort(projects.begin(), projects.end(),
                     [](const auto &a, const auto &b) { return localizedStandardCompare(a->name(), b->name()) < 0; });
    return projects;
}

std::vector<std::shared_ptr<StoredProject>>
AppModel::projectUsage(const std::vector<std::shared_ptr<StoredProject>> &projects)
{
    QSet<QUuid> ids;
    for (const auto &project : projects)
        ids.insert(project->id());

    // Each project's greatest usage: its latest day, then its latest start.
    QHash<QUuid, ProjectUsage> usages;
    for (const auto &entry : context().fetch<StoredEntry>()) {
        const auto project = entry->project();
        if (!project || !ids.contains(project->id()))
            continue;
        const ProjectUsage candidate{entry->spentDate(), entry->startedAt()};
        const auto known = usages.find(project->id());
        if (known == usages.end())
            usages.insert(project->id(), candidate);
        else if (*known < candidate)
            *known = candidate;
    }

    auto sorted = projects;
    std::stable_sort(sorted.begin(), sorted.end(), [&usages](const auto &a, const auto &b) {
        const auto usageA = usages.constFind(a->id());
        const auto usageB = usages.constFind(b->id());
        const bool usedA = usageA != usages.cend();
        const bool usedB = usageB != usages.cend();
        if (usedA != usedB)
            return usedA;
        if (usedA && *usageA != *usageB)
            return *usageB < *usageA;
        return compareNames(a->name(), b->name()) < 0;
    });
    return sorted;
}

OutcomeWith<std::shared_ptr<StoredProject>> AppModel::addProject(const QString &name,
                                                                 const std::shared_ptr<StoredClient> &client,
                                                                 const std::optional<QString> &code, bool isActive)
{
    auto project =
        StoredProject::init(QUuid::createUuid(), name, code, client, isActive, StoredProject::defaultColorHex(name));
    context().insert(project);
    // The rollback of a failed save has taken the project out of the store again.
    if (!saveProjects())
        return Outcome::ofSave(false);
    return project;
}

int AppModel::entryCount(const StoredProject &project)
{
    return int(context().fetchCount<StoredEntry>(FetchDescriptor(field("project") == project)));
}

Outcome AppModel::deleteProject(const std::shared_ptr<StoredProject> &project)
{
    if (!project || project->isDeleted())
        return Outcome::refused(textKey("store.refusal.record_missing"));
    const Outcome outcome = deleteAndSave(
        project,
        [&project] {
            // The tasks before their project, while the provider can still look them up.
            std::vector<SyncRecordReference> deletions;
            for (const auto &task : project->tasks())
                deletions.push_back(SyncRecordReference{SyncRecordKind::task, task->id()});
            deletions.push_back(SyncRecordReference{SyncRecordKind::project, project->id()});
            return deletions;
        },
        &AppModel::saveProjects, QStringLiteral("projects"));
    if (outcome) {
        caches().reloadFavorites();
        // Its entries stay, without project and task.
        caches().reloadWeeks();
        caches().reloadToday();
    }
    return outcome;
}

OutcomeWith<std::shared_ptr<StoredTask>> AppModel::addTask(const std::shared_ptr<StoredProject> &project,
                                                           const QString &name)
{
    if (!project || project->isDeleted())
        return Outcome::refused(textKey("store.refusal.record_missing"));
    // Setting the task's project lists it among the project's tasks.
    auto task = StoredTask::init(QUuid::createUuid(), name, project);
    context().insert(task);
    if (!saveProjects())
        return Outcome::ofSave(false);
    return task;
}

Outcome AppModel::deleteTask(const std::shared_ptr<StoredTask> &task)
{
    if (!task || task->isDeleted())
        return Outcome::refused(textKey("store.refusal.record_missing"));
    const Outcome outcome = deleteAndSave(
        task,
        [&task] {
            return std::vector{SyncRecordReference{SyncRecordKind::task, task->id()}};
        },
        &AppModel::saveProjects, QStringLiteral("projects"));
    if (outcome)
        caches().reloadFavorites();
    return outcome;
}
