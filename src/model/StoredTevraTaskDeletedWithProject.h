#pragma once

#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"

#include <QString>
#include <QUuid>

// A task whose deletion here waits to reach the own server and was made only because its project
// was deleted here, not by the user's own deletion of the task. Another client may have moved the
// task onto another project meanwhile: the server then holds it there, and the deletion gives way.
// Kept with the deletion across restarts, under the key of the task's bookkeeping row; removed with
// the store's sync bookkeeping.
class StoredTevraTaskDeletedWithProject final : public Record
{
public:
    explicit StoredTevraTaskDeletedWithProject(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor();
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    static std::shared_ptr<StoredTevraTaskDeletedWithProject> init(const QUuid &connectionID, const QUuid &taskID,
                                                                   const QUuid &projectID);

    // The task's bookkeeping row id.
    QString id() const { return m_id; }
    QUuid connectionID() const { return m_connectionID; }
    // The project deleted here that took the task with it.
    QUuid projectID() const { return m_projectID; }
    void setProjectID(const QUuid &id) { assign(m_projectID, id); }

private:
    StoredTevraTaskDeletedWithProject() = default;

    QString m_id;
    QUuid m_connectionID;
    QUuid m_projectID;
};
