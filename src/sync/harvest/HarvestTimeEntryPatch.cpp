/*
 * Writes the fields that are set as compact JSON. A set but empty text is still written, so empty
 * notes and unset notes give different bodies; with nothing set the result is {}.
 */
#include "HarvestTimeEntryPatch.h"

#include <QJsonDocument>
#include <QJsonObject>

QByteArray HarvestTimeEntryPatch::encoded() const
{
    QJsonObject object;
    if (projectId)
        object.insert(QStringLiteral("project_id"), *projectId);
    if (taskId)
        object.insert(QStringLiteral("task_id"), *taskId);
    if (spentDate)
        object.insert(QStringLiteral("spent_date"), *spentDate);
    if (startedTime)
        object.insert(QStringLiteral("started_time"), *startedTime);
    if (endedTime)
        object.insert(QStringLiteral("ended_time"), *endedTime);
    if (notes)
        object.insert(QStringLiteral("notes"), *notes);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
