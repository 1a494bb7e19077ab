#pragma once

#include <QUuid>
#include <optional>

// The project and task chosen in an editor, as the project and task picker reads and writes them.
class ProjectTaskSelection
{
public:
    virtual ~ProjectTaskSelection() = default;

    virtual std::optional<QUuid> projectId() const = 0;
    virtual std::optional<QUuid> taskId() const = 0;
    virtual void setProjectId(const std::optional<QUuid> &id) = 0;
    virtual void setTaskId(const std::optional<QUuid> &id) = 0;
    // False while the edited record may not be changed: the picker then changes nothing.
    virtual bool isSelectionEditable() const = 0;

protected:
    ProjectTaskSelection() = default;
    ProjectTaskSelection(const ProjectTaskSelection &) = default;
    ProjectTaskSelection &operator=(const ProjectTaskSelection &) = default;
};
