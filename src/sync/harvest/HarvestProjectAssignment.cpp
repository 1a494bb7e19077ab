/*
 * Decodes one project assignment from JSON, opening a separate reader for each nested object and
 * naming it after the part it reads.
 */
#include "HarvestProjectAssignment.h"

#include "net/JsonObjectReader.h"

HarvestProjectAssignment HarvestProjectAssignment::fromJson(const QJsonValue &value)
{
    const JsonObjectReader json(value, "HarvestProjectAssignment");
    HarvestProjectAssignment assignment;
    assignment.isActive = json.boolean("is_active");
    const JsonObjectReader client(json.value("client"), "HarvestProjectAssignment.Client");
    assignment.client = {client.int64("id"), client.string("name")};
    const JsonObjectReader project(json.value("project"), "HarvestProjectAssignment.Project");
    // The code is the only optional field; the id and name are required.
    assignment.project = {project.int64("id"), project.string("name"), project.optionalString("code")};
    // Inactive tasks are kept with their flag, not filtered out, so users of the list must check
    // isActive themselves. The order of the reply is preserved.
    for (const QJsonValue &element : json.array("task_assignments")) {
        const JsonObjectReader taskAssignment(element, "HarvestProjectAssignment.TaskAssignment");
        const JsonObjectReader task(taskAssignment.value("task"), "HarvestProjectAssignment.Task");
        assignment.taskAssignments.append(
            {taskAssignment.boolean("is_active"), {task.int64("id"), task.string("name")}});
    }
    return assignment;
}
