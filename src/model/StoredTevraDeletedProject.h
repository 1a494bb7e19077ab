#pragma once

#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"

#include <QString>
#include <QUuid>

// A project gone (deleted by the own server's feed, or here) while tasks of it wait, held without a
// project, for the rest of the feed: a newer revision of such a task that names this project goes as
// it did, one that names another project waits for that one. The feed is read page by page, each
// page's cursor stored after it, so the deletion is kept until the feed is read to its end, across
// runs and restarts. Removed with the store's sync bookkeeping.
class StoredTevraDeletedProject final : public Record
{
public:
    explicit StoredTevraDeletedProject(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor();
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    static std::shared_ptr<StoredTevraDeletedProject> init(const QUuid &connectionID, const QUuid &projectID);

    // The project's bookkeeping row id.
    QString id() const { return m_id; }
    QUuid connectionID() const { return m_connectionID; }
    QUuid projectID() const { return m_projectID; }

private:
    StoredTevraDeletedProject() = default;

    QString m_id;
    QUuid m_connectionID;
    QUuid m_projectID;
};
