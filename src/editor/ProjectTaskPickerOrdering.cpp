/*
 * Orders picker rows by name and moves the highlight through the visible ones. Both sorts share
 * one template, which computes each row's canonical name once and sorts those keys instead of the
 * rows. Highlight moves take two calls: a key becomes a step, then the step becomes a row id.
 */
#include "ProjectTaskPickerOrdering.h"

#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "text/CharacterText.h"

#include <algorithm>

namespace {

template <typename T, typename NameOf>
std::vector<T> sortedByName(std::vector<T> rows, NameOf nameOf)
{
    std::vector<std::pair<QString, size_t>> keys;
    keys.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        keys.emplace_back(CharacterText::canonical(nameOf(rows[i])), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) {
        return CharacterText::compareCodePoints(a.first, b.first) < 0;
    });
    std::vector<T> sorted;
    sorted.reserve(rows.size());
    // Each index occurs in one key, so no row is moved from twice.
    for (const auto &key : keys)
        sorted.push_back(std::move(rows[key.second]));
    return sorted;
}

} // namespace

namespace ProjectTaskPickerOrdering {

std::vector<std::shared_ptr<StoredProject>> sortedProjects(std::vector<std::shared_ptr<StoredProject>> projects)
{
    return sortedByName(std::move(projects), [](const std::shared_ptr<StoredProject> &project) {
        // A null pointer stays in the result, keyed by an empty name.
        return project ? project->name() : QString();
    });
}

std::vector<std::shared_ptr<StoredTask>> sortedTasks(std::vector<std::shared_ptr<StoredTask>> tasks)
{
    return sortedByName(std::move(tasks),
                        [](const std::shared_ptr<StoredTask> &task) { return task ? task->name() : QString(); });
}

std::optional<int> highlightStep(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Up:
        return -1;
    case Qt::Key_Down:
        return 1;
    default:
        return std::nullopt;
    }
}

std::optional<QUuid> movedHighlight(const QList<QUuid> &visibleRows, const std::optional<QUuid> &highlighted, int step)
{
    // Must precede the clamp, whose upper bound would be −1, below its lower bound.
    if (visibleRows.isEmpty())
        return std::nullopt;
    const qsizetype index = highlighted ? visibleRows.indexOf(*highlighted) : -1;
    // With three rows and no highlight, down gives 0 and up gives −2, clamped to 0; down from the
    // last row gives 3, clamped to 2.
    const qsizetype target = std::clamp<qsizetype>(index + step, 0, visibleRows.size() - 1);
    return visibleRows.at(target);
}

} // namespace ProjectTaskPickerOrdering
