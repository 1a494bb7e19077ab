#pragma once

#include "backup/CharacterText.h"
#include "quickentry/QuickEntryProject.h"
#include "quickentry/QuickEntryTask.h"

#include <QList>
#include <QUuid>
#include <Qt>
#include <algorithm>
#include <optional>

// The order of the entry editor's project and task lists and the arrow keys' highlight moves.
namespace ProjectTaskPickerOrdering {

// By name in plain code-point order of the canonical form: case-sensitive and independent of the
// user's locale, so "Beta" comes before "alpha". Equal names keep the order they were given in.
template<typename T, typename NameOf>
QList<T> sortedByName(QList<T> rows, NameOf nameOf)
{
    QList<std::pair<QString, qsizetype>> keys;
    keys.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        keys.append({CharacterText::canonical(nameOf(rows.at(i))), i});
    std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) {
        return CharacterText::compareCodePoints(a.first, b.first) < 0;
    });
    QList<T> sorted;
    sorted.reserve(rows.size());
    for (const auto &key : std::as_const(keys))
        sorted.append(std::move(rows[key.second]));
    return sorted;
}

// The projects of one client group.
QList<QuickEntryProject> sortedProjects(QList<QuickEntryProject> projects);

// The tasks of the chosen project.
QList<QuickEntryTask> sortedTasks(QList<QuickEntryTask> tasks);

// The step an arrow key moves a list's highlight: −1 for up, +1 for down, none for other keys
// (which the list leaves to the editor).
std::optional<int> highlightStep(Qt::Key key);

// The highlighted row after a step: from the highlighted row's index among the visible rows (−1
// when nothing or a hidden row is highlighted), clamped to the list without wrapping around; none
// for an empty list.
std::optional<QUuid> movedHighlight(const QList<QUuid> &visibleRows, const std::optional<QUuid> &highlighted,
                                    int step);

} // namespace ProjectTaskPickerOrdering
