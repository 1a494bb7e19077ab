// Favourite tasks, read from the caches and written straight to the store (they do not sync).
#include "AppModel.h"

#include "StoreCaches.h"
#include "model/StoreCoordinator.h"
#include "model/StoredFavorite.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "prefs/Log.h"

bool AppModel::isFavorite(const std::optional<QUuid> &taskID)
{
    if (!taskID)
        return false;
    for (const auto &favorite : caches().favorites()) {
        // A favourite can be without its task; such a one matches nothing.
        if (const auto task = favorite->task(); task && task->id() == *taskID)
            return true;
    }
    return false;
}

// Removes the favourite if the task has one and adds it otherwise. The task is looked up through
// the cached projects, so ids that lead to no project or task there change nothing and show no
// error.
void AppModel::toggleFavorite(const std::optional<QUuid> &projectID, const std::optional<QUuid> &taskID)
{
    if (!projectID || !taskID)
        return;
    StoreCaches &cached = caches();
    const auto &projects = cached.projects();
    const auto project = std::find_if(projects.begin(), projects.end(),
                                      [&](const auto &candidate) { return candidate->id() == *projectID; });
    if (project == projects.end())
        return;
    std::shared_ptr<StoredTask> task;
    try {
        for (const auto &candidate : (*project)->tasks()) {
            if (candidate->id() == *taskID) {
                task = candidate;
                break;
            }
        }
    } catch (const AppError &) {
        // With the tasks unreadable, the toggle ends before anything in the store has changed.
        return;
    }
    if (!task)
        return;

    StoreContext &ctx = context();
    std::shared_ptr<StoredFavorite> existing;
    // Matched by task id, as the favourite has an id of its own.
    for (const auto &favorite : cached.favorites()) {
        if (const auto favoriteTask = favorite->task(); favoriteTask && favoriteTask->id() == task->id()) {
            existing = favorite;
            break;
        }
    }
    if (existing)
        ctx.deleteRecord(existing);
    else
        ctx.insert(StoredFavorite::init(QUuid::createUuid(), task));

    try {
        ctx.save();
    } catch (const AppError &error) {
        qCCritical(Log::store).noquote() << QStringLiteral("Saving favorite failed: %1").arg(error.logDescription());
        setErrorMessage(localizedText(QStringLiteral("favorite.error.save")));
        // Left pending, the toggle would ride along with the next unrelated save.
        ctx.rollback();
    }
    // Reached after a failed save too, so the cached list is read afresh whether the toggle was
    // stored or rolled back.
    cached.reloadFavorites();
}

// Yields nothing when the favourite has lost its task, the task its project, or the project is not
// among the cached ones.
std::optional<AppModel::ProjectAndTask> AppModel::projectForFavorite(const StoredFavorite &favorite)
{
    const auto task = favorite.task();
    if (!task)
        return std::nullopt;
    const auto owner = task->project();
    if (!owner)
        return std::nullopt;
    for (const auto &project : caches().projects()) {
        // The cached project with the owner's id is returned, not the object reached through the
        // task.
        if (project->id() == owner->id())
            return ProjectAndTask{project, task};
    }
    return std::nullopt;
}
