/*
 * Orders the picker's projects and tasks by name and works out where the arrow keys move the
 * highlight. highlightStep() turns a key into a step, and movedHighlight() applies it to the
 * visible rows.
 */
#include "ProjectTaskPickerOrdering.h"

namespace ProjectTaskPickerOrdering {

QList<QuickEntryProject> sortedProjects(QList<QuickEntryProject> projects)
{
    return sortedByName(std::move(projects), [](const QuickEntryProject &project) { return project.name; });
}

QList<QuickEntryTask> sortedTasks(QList<QuickEntryTask> tasks)
{
    return sortedByName(std::move(tasks), [](const QuickEntryTask &task) { return task.name; });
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

std::optional<QUuid> movedHighlight(const QList<QUuid> &visibleRows, const std::optional<QUuid> &highlighted,
                                    int step)
{
    if (visibleRows.isEmpty())
        return std::nullopt;
    // No highlight, or one no longer visible, counts as -1, so either arrow lands on row 0. The
    // ends do not wrap.
    const qsizetype index = highlighted ? visibleRows.indexOf(*highlighted) : -1;
    const qsizetype target = std::clamp<qsizetype>(index + step, 0, visibleRows.size() - 1);
    return visibleRows.at(target);
}

} // namespace ProjectTaskPickerOrdering
