#pragma once

#include <QList>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>
#include <vector>

class AppModel;
class StoredProject;
class StoredTask;

// What quick entry proposes before anything is typed: up to three projects, and up to three tasks
// of the chosen project, each with the reason it is proposed. Computed when the panel opens and
// when a project is chosen, never per keystroke.
namespace QuickEntryRecommendations {

enum class Reason { favorite, lastUsed, recentlyUsed, recentlyCreated };

// The label of a reason, as the rows show it.
QString label(Reason reason);

struct Ranked {
    QUuid id;
    Reason reason = Reason::recentlyCreated;
    bool operator==(const Ranked &) const = default;
};

// Interleaves favourites and recents (one of each per pass; the first recent is the last used),
// then fills with the newest created, each id once, up to `limit`. Empty for a limit below 1.
QList<Ranked> merge(const QList<QUuid> &favorites, const QList<QUuid> &recents, const QList<QUuid> &created, int limit);

// The ids in their recommended order.
QList<QUuid> ids(const QList<Ranked> &ranked);

// The reason of the first recommendation with the id; none when it is not recommended.
std::optional<Reason> reasonFor(const QUuid &id, const QList<Ranked> &ranked);

// Projects of the favourite tasks, the recently used projects and the newest cached projects.
// Reads the recent entries from the store.
QList<Ranked> recommendedProjects(AppModel &model);

// Among `tasks` (the project's tasks, read once by the caller): favourites, the recently used and the
// newest. Reads the project's recent entries from the store.
QList<Ranked> recommendedTasks(AppModel &model, const StoredProject &project,
                               const std::vector<std::shared_ptr<StoredTask>> &tasks);

} // namespace QuickEntryRecommendations
