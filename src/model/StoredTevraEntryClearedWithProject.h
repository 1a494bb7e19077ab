#pragma once

#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"

#include <QString>
#include <QUuid>

// An entry of the own server's profile whose project and task the deletion of its project here
// cleared: the clearing is that deletion's, not the user's edit. Another client may have moved the
// entry onto another project meanwhile (the server may hold it though no answer said so): the
// server then holds it there, and the clearing gives way. Kept under the key of the entry's
// bookkeeping row until the clearing is settled (an answer after which nothing of the entry waits,
// or the feed); removed with the store's sync bookkeeping.
class StoredTevraEntryClearedWithProject final : public Record
{
public:
    explicit StoredTevraEntryClearedWithProject(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor();
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    static std::shared_ptr<StoredTevraEntryClearedWithProject> init(const QUuid &connectionID, const QUuid &entryID,
                                                                    const QUuid &projectID);

    // The entry's bookkeeping row id.
    QString id() const { return m_id; }
    QUuid connectionID() const { return m_connectionID; }
    // The project deleted here that the entry was on.
    QUuid projectID() const { return m_projectID; }
    void setProjectID(const QUuid &id) { assign(m_projectID, id); }

private:
    StoredTevraEntryClearedWithProject() = default;

    QString m_id;
    QUuid m_connectionID;
    QUuid m_projectID;
};
