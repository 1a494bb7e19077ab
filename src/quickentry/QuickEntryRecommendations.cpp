/*
 * Builds the short ranked lists of projects and tasks from three sources: favourites, recent use
 * and creation time. Both recommendation functions turn these sources into plain id lists, best
 * first, and hand them to the same merge, which alone settles the final order, the reasons and the
 * removal of repeats. The id lists may therefore name an id more than once. Nothing is kept
 * between calls; records come from the model and the arguments passed in.
 */
#include "QuickEntryRecommendations.h"

#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "model/StoredFavorite.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/LocalizedText.h"

#include <QSet>
#include <algorithm>

namespace QuickEntryRecommendations {

namespace {

constexpr int recommendationCount = 3;
// Larger than the number of rows shown, because several recent tasks can belong to one project and
// merge drops ids that a favourite has already taken.
constexpr int recentLimit = 12;

// Newest first; equal instants by name, ignoring case, in the user's language.
template <typename Record>
QList<QUuid> newestCreated(std::vector<std::shared_ptr<Record>> records)
{
    // The vector is taken by value, so sorting leaves the caller's order alone. Records equal in
    // both instant and name keep the order they came in.
    std::stable_sort(records.begin(), records.end(), [](const auto &a, const auto &b) {
        if (a->createdAt() != b->createdAt())
            return a->createdAt() > b->createdAt();
        return QString::localeAwareCompare(a->name().toCaseFolded(), b->name().toCaseFolded()) < 0;
    });
    QList<QUuid> result;
    for (const auto &record : records)
        result.append(record->id());
    return result;
}

// The favourites' tasks, newest favourite first (equal instants keep the cached order).
std::vector<std::shared_ptr<StoredTask>> favoriteTasks(AppModel &model)
{
    auto favorites = model.caches().favorites();
    std::stable_sort(favorites.begin(), favorites.end(),
                     [](const auto &a, const auto &b) { return a->createdAt() > b->createdAt(); });
    std::vector<std::shared_ptr<StoredTask>> tasks;
    for (const auto &favorite : favorites) {
        // A favourite without a task is skipped, so callers can use the returned pointers
        // unchecked.
        if (auto task = favorite->task())
            tasks.push_back(std::move(task));
    }
    return tasks;
}

// Reads `list` from `position` to the first id not taken yet, and takes it.
std::optional<QUuid> takeNext(const QList<QUuid> &list, qsizetype &position, QSet<QUuid> &taken)
{
    // The caller keeps the position, which also moves past ids already taken. A list can thus be
    // used up without yielding anything.
    while (position < list.size()) {
        const QUuid &id = list.at(position++);
        if (!taken.contains(id)) {
            taken.insert(id);
            return id;
        }
    }
    return std::nullopt;
}

} // namespace

QString label(Reason reason)
{
    switch (reason) {
    case Reason::favorite:
        return localizedText(textKey("quick_entry.recommendation.favorite"));
    case Reason::lastUsed:
        return localizedText(textKey("quick_entry.recommendation.last_used"));
    case Reason::recentlyUsed:
        return localizedText(textKey("quick_entry.recommendation.recently_used"));
    case Reason::recentlyCreated:
        return localizedText(textKey("quick_entry.recommendation.recently_created"));
    }
    // The switch has no default, so a new Reason needs its own case; reaching this point is
    // undefined behaviour.
    Q_UNREACHABLE();
}

QList<Ranked> merge(const QList<QUuid> &favorites, const QList<QUuid> &recents, const QList<QUuid> &created, int limit)
{
    QList<Ranked> result;
    if (limit < 1)
        return result;
    QSet<QUuid> taken;
    qsizetype favorite = 0;
    qsizetype recent = 0;
    const auto full = [&] { return result.size() >= limit; };
    // With favourites [A, B], recents [A, C] and limit 3, the first pass takes A as a favourite,
    // skips A in the recents and takes C; the second pass takes B. C counts as recently used, not
    // last used, since the reader stands at 2 after it. Each pass moves on in at least one list,
    // so the loop ends.
    while (!full() && (favorite < favorites.size() || recent < recents.size())) {
        if (const auto id = takeNext(favorites, favorite, taken))
            result.append({*id, Reason::favorite});
        if (full())
            break;
        // Only the newest recent is the last used; taken from position 0, it leaves the reader at 1.
        if (const auto id = takeNext(recents, recent, taken))
            result.append({*id, recent == 1 ? Reason::lastUsed : Reason::recentlyUsed});
    }
    qsizetype position = 0;
    while (!full()) {
        const auto id = takeNext(created, position, taken);
        if (!id)
            break;
        result.append({*id, Reason::recentlyCreated});
    }
    return result;
}

QList<QUuid> ids(const QList<Ranked> &ranked)
{
    QList<QUuid> result;
    result.reserve(ranked.size());
    for (const Ranked &entry : ranked)
        result.append(entry.id);
    return result;
}

std::optional<Reason> reasonFor(const QUuid &id, const QList<Ranked> &ranked)
{
    for (const Ranked &entry : ranked) {
        if (entry.id == id)
            return entry.reason;
    }
    return std::nullopt;
}

QList<Ranked> recommendedProjects(AppModel &model)
{
    const auto &projects = model.caches().projects();
    QSet<QUuid> known;
    for (const auto &project : projects)
        known.insert(project->id());

    QList<QUuid> favorites;
    for (const auto &task : favoriteTasks(model)) {
        // Two favourites in one project add its id twice; merge keeps the first.
        if (const auto project = task->project(); project && known.contains(project->id()))
            favorites.append(project->id());
    }
    QList<QUuid> recents;
    for (const auto &[project, task] : model.recentTasks(recentLimit))
        recents.append(project->id());
    return merge(favorites, recents, newestCreated(projects), recommendationCount);
}

QList<Ranked> recommendedTasks(AppModel &model, const StoredProject &project,
                               const std::vector<std::shared_ptr<StoredTask>> &tasks)
{
    // Favourites are not filtered by project, so the ids of the given tasks pick out the ones that
    // belong here.
    QSet<QUuid> known;
    for (const auto &task : tasks)
        known.insert(task->id());

    QList<QUuid> favorites;
    for (const auto &task : favoriteTasks(model)) {
        if (known.contains(task->id()))
            favorites.append(task->id());
    }
    QList<QUuid> recents;
    for (const auto &task : model.recentTasksInProject(project, recentLimit))
        recents.append(task->id());
    return merge(favorites, recents, newestCreated(tasks), recommendationCount);
}

} // namespace QuickEntryRecommendations
