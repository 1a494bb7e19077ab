// What the user worked on lately, and the reload after the store changed outside the model.
#include "AppModel.h"

#include "StoreCaches.h"
#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/AppError.h"
#include "platform/store/StoreContext.h"
#include "time/AppClock.h"

#include <QSet>
#include <algorithm>

namespace {

std::vector<std::shared_ptr<StoredEntry>> newestEntries(StoreContext &context, Predicate predicate, int limit)
{
    try {
        return context.fetch<StoredEntry>(FetchDescriptor(std::move(predicate), {descending("startedAt")}, limit));
    } catch (const AppError &) {
        return {};
    }
}

} // namespace

std::vector<AppModel::ProjectAndTask> AppModel::recentTasks(int limit)
{
    std::vector<ProjectAndTask> result;
    QSet<QUuid> usedProjects;
    for (const auto &entry : newestEntries(context(), Predicate(), 50)) {
        const auto project = entry->project();
        if (!project || usedProjects.contains(project->id()))
            continue;
        usedProjects.insert(project->id());
        result.emplace_back(project, entry->task());
        if (qsizetype(result.size()) == limit)
            break;
    }
    return result;
}

std::vector<std::shared_ptr<StoredTask>> AppModel::recentTasksInProject(const StoredProject &project, int limit)
{
    if (limit < 1)
        return {};
    const auto entries = newestEntries(context(), field("project") == project, std::max(20 * limit, 50));
    QSet<QUuid> current;
    try {
        for (const auto &task : project.tasks())
            current.insert(task->id());
    } catch (const AppError &) {
        return {};
    }
    std::vector<std::shared_ptr<StoredTask>> result;
    QSet<QUuid> taken;
    for (const auto &entry : entries) {
        const auto task = entry->task();
        if (!task || !current.contains(task->id()) || taken.contains(task->id()))
            continue;
        taken.insert(task->id());
        result.push_back(task);
        if (qsizetype(result.size()) == limit)
            break;
    }
    return result;
}

std::optional<std::pair<QUuid, std::optional<QUuid>>> AppModel::lastUsedProjectAndTask()
{
    QSet<QUuid> cachedProjects;
    for (const auto &project : caches().projects())
        cachedProjects.insert(project->id());
    for (const auto &entry : newestEntries(context(), Predicate(), 25)) {
        const auto project = entry->project();
        if (!project || !cachedProjects.contains(project->id()))
            continue;
        const auto task = entry->task();
        return std::pair{project->id(), task ? std::optional(task->id()) : std::nullopt};
    }
    return std::nullopt;
}

void AppModel::reloadFromStore()
{
    const auto before = caches().runningEntry();
    const std::optional<QUuid> runningBefore = before ? std::optional(before->id()) : std::nullopt;
    // Unread before, the timer read now is the one that ran here unread: its spells away are asked
    // as they were noted, not as another device's from its midnight.
    const bool readBefore = !caches().runningReadError();
    convertDayOffAmounts();
    reloadCaches();
    setNow(AppClock::now());
    m_dataVersion += 1;
    emit dataVersionChanged();
    rescheduleReminders();
    startClock();
    // A timer that came from elsewhere (another device's) ran unseen here: its time away is asked
    // about as at a launch, from the midnight after its start unless this device saw the user with it.
    if (const auto running = caches().runningEntry();
        readBefore && running && running->id() != runningBefore && m_timeAwayChecked)
        checkOvernightTimer();
    emit storeChangesKept();
}
