#pragma once

#include <QList>
#include <QUuid>
#include <Qt>
#include <memory>
#include <optional>
#include <vector>

class StoredProject;
class StoredTask;

// The order of the entry editor's project and task lists and the arrow keys' highlight moves.
namespace ProjectTaskPickerOrdering {

// The projects of one client group, by name in plain code-point order of the canonical form:
// case-sensitive and independent of the user's locale, so "Beta" comes before "alpha". Equal names
// keep the order they were given in.
std::vector<std::shared_ptr<StoredProject>> sortedProjects(std::vector<std::shared_ptr<StoredProject>> projects);

// The tasks of the chosen project, in the same order.
std::vector<std::shared_ptr<StoredTask>> sortedTasks(std::vector<std::shared_ptr<StoredTask>> tasks);

// The step an arrow key moves a list's highlight: −1 for up, +1 for down, none for other keys
// (which the list leaves to the editor).
std::optional<int> highlightStep(Qt::Key key);

// The highlighted row after a step: from the highlighted row's index among the visible rows (−1
// when nothing or a hidden row is highlighted), clamped to the list without wrapping around; none
// for an empty list.
std::optional<QUuid> movedHighlight(const QList<QUuid> &visibleRows, const std::optional<QUuid> &highlighted, int step);

} // namespace ProjectTaskPickerOrdering
