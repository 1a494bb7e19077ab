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
#include "text/LocalizedCaseInsensitiveCompare.h"
#include "text/LocalizedStandardCompare.h"

#include <QHash>
#include <algorithm>
#include <functional>

// Looks up, orders, creates and deletes projects and tasks in the store. The methods that create
// or delete ask catalogueRefusal first and then change the context and save, so a refusal leaves
// the store untouched. After a successful delete the cached lists are reloaded. A look-up by id
// tries the cached projects before the store, and its nullptr stands alike for no id, no match and
// a failed read.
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

// The fetch has no filter, so inactive projects are included. Unlike in projectByID, an error
// while reading is passed on to the caller.
std::vector<std::shared_ptr<StoredProject>> AppModel::fetchProjectsByName()
{
    auto projects = context().fetch<StoredProject>();
    // Being stable, the sort leaves projects whose names compare equal in the order the store
    // returned them.
    std::stable_sort(projects.begin(), projects.end(),
                     [](const auto &a, const auto &b) { return localizedStandardCompare(a->name(), b->name()) < 0; });
    return projects;
}

// Orders the given projects by latest use, newest first, with the unused ones at the end by name.
// For example, A last used on the 12th at 09:00 comes before B used on the 12th without a start,
// then C used on the 11th, then D with no entries.
std::vector<std::shared_ptr<StoredProject>>
AppModel::projectUsage(const std::vector<std::shared_ptr<StoredProject>> &projects)
{
    // Each project's greatest usage is its newest entry: the latest day, on it the latest start,
    // and an entry without a start (stored as null, which sorts last going down) below any start.
    // One indexed look-up per project instead of reading every entry.
    QHash<QUuid, ProjectUsage> usages;
    for (const auto &project : projects) {
        const auto newest = context().fetch<StoredEntry>(
            FetchDescriptor(field("project") == *project, {descending("spentDate"), descending("startedAt")}, 1));
        // A project without entries gets no usage at all; its absence from the hash is what the
        // sort reads as unused.
        if (!newest.empty())
            usages.insert(project->id(), ProjectUsage{newest.front()->spentDate(), newest.front()->startedAt()});
    }

    // The sort works on a copy, so the caller's list keeps its order.
    auto sorted = projects;
    std::stable_sort(sorted.begin(), sorted.end(), [&usages](const auto &a, const auto &b) {
        const auto usageA = usages.constFind(a->id());
        const auto usageB = usages.constFind(b->id());
        const bool usedA = usageA != usages.cend();
        const bool usedB = usageB != usages.cend();
        if (usedA != usedB)
            return usedA;
        // The operands are swapped to put the greater usage first. Equal usages fall through to
        // the name, as do two unused projects.
        if (usedA && *usageA != *usageB)
            return *usageB < *usageA;
        return localizedCaseInsensitiveCompare(a->name(), b->name()) < 0;
    });
    return sorted;
}

OutcomeWith<std::shared_ptr<StoredProject>> AppModel::addProject(const QString &name,
                                                                 const std::shared_ptr<StoredClient> &client,
                                                                 const std::optional<QString> &code, bool isActive)
{
    if (const auto refusal = catalogueRefusal(ProfileFeature::projects))
        return Outcome::refused(*refusal);
    auto project =
        StoredProject::init(QUuid::createUuid(), name, code, client, isActive, StoredProject::defaultColorHex(name));
    context().insert(project);
    // The rollback of a failed save has taken the project out of the store again.
    if (!saveProjects())
        return Outcome::ofSave(false);
    return project;
}

// Asks the store for the number instead of fetching the entries to count them.
int AppModel::entryCount(const StoredProject &project)
{
    return int(context().fetchCount<StoredEntry>(FetchDescriptor(field("project") == project)));
}

// Goes through deleteAndSave with a callback that lists the records being deleted. A project with
// two tasks gives three references: task, task, project.
Outcome AppModel::deleteProject(const std::shared_ptr<StoredProject> &project)
{
    if (const auto refusal = catalogueRefusal(ProfileFeature::projects))
        return Outcome::refused(*refusal);
    // A shared pointer can outlive its record, so a project already deleted is refused just like a
    // null one.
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
    // A delete that was refused or could not be saved skips these reloads.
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
    if (const auto refusal = catalogueRefusal(ProfileFeature::tasks))
        return Outcome::refused(*refusal);
    // Checked before the task is made, so no task is attached to a missing or deleted project.
    if (!project || project->isDeleted())
        return Outcome::refused(textKey("store.refusal.record_missing"));
    // Setting the task's project lists it among the project's tasks.
    auto task = StoredTask::init(QUuid::createUuid(), name, project);
    context().insert(task);
    if (!saveProjects())
        return Outcome::ofSave(false);
    return task;
}

// Keeps the order of deleteProject: the feature check, the record check, then deleteAndSave, here
// with the task's own reference alone.
Outcome AppModel::deleteTask(const std::shared_ptr<StoredTask> &task)
{
    if (const auto refusal = catalogueRefusal(ProfileFeature::tasks))
        return Outcome::refused(*refusal);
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
