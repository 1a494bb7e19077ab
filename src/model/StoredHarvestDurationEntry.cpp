/*
 * Keeps a local copy of a remote time entry. The record id is built from the connection and the
 * remote id, so the same remote entry leads to the same key on each sync. init sets the key fields
 * once and hands the rest to update, which also takes later copies; the remote ids stay plain
 * numbers, with no relation to local records.
 */
#include "StoredHarvestDurationEntry.h"

#include "text/UuidText.h"

const RecordDescriptor &StoredHarvestDurationEntry::recordDescriptor()
{
    using S = StoredHarvestDurationEntry;
    // A field added to the record needs a line here to be stored and, if it comes from the remote
    // side, one in update too.
    static const RecordDescriptor descriptor = RecordType<S>("StoredHarvestDurationEntry")
                                                   .id(&S::m_id)
                                                   .attribute("connectionID", &S::m_connectionID)
                                                   .attribute("remoteID", &S::m_remoteID)
                                                   .attribute("spentDate", &S::m_spentDate)
                                                   .attribute("userID", &S::m_userID)
                                                   .attribute("clientID", &S::m_clientID)
                                                   .attribute("projectID", &S::m_projectID)
                                                   .attribute("taskID", &S::m_taskID)
                                                   .attribute("hours", &S::m_hours)
                                                   .attribute("notes", &S::m_notes)
                                                   .attribute("isLocked", &S::m_isLocked)
                                                   .attribute("lockedReason", &S::m_lockedReason)
                                                   .attribute("approvalStatus", &S::m_approvalStatus)
                                                   .attribute("timerStartedAt", &S::m_timerStartedAt)
                                                   .attribute("isRunning", &S::m_isRunning)
                                                   .attribute("remoteUpdatedAt", &S::m_remoteUpdatedAt)
                                                   .index({"connectionID", "spentDate"})
                                                   .build();
    return descriptor;
}

QString StoredHarvestDurationEntry::makeID(const QUuid &connectionID, qint64 remoteID)
{
    // The connection is part of the key because two connections could bring the same number. UUID
    // text holds no '|', so the two parts cannot run together.
    return uuidLower(connectionID) + QLatin1Char('|') + QString::number(remoteID);
}

std::shared_ptr<StoredHarvestDurationEntry> StoredHarvestDurationEntry::init(const QUuid &connectionID, qint64 remoteID,
                                                                             const RemoteFields &fields)
{
    std::shared_ptr<StoredHarvestDurationEntry> entry(new StoredHarvestDurationEntry);
    // The id repeats the next two fields in one text; the three must agree, and none has a setter.
    entry->m_id = makeID(connectionID, remoteID);
    entry->m_connectionID = connectionID;
    entry->m_remoteID = remoteID;
    // The first fill takes the same path as later ones, so both cover the same fields.
    entry->update(fields);
    return entry;
}

void StoredHarvestDurationEntry::update(const RemoteFields &fields)
{
    // Replaces the whole set and does not merge: an absent note, lock reason or timer start clears
    // the one held before. Nothing compares remoteUpdatedAt, so the caller decides which copy is
    // newer.
    assign(m_spentDate, fields.spentDate);
    assign(m_userID, fields.userID);
    assign(m_clientID, fields.clientID);
    assign(m_projectID, fields.projectID);
    assign(m_taskID, fields.taskID);
    assign(m_hours, fields.hours);
    assign(m_notes, fields.notes);
    assign(m_isLocked, fields.isLocked);
    assign(m_lockedReason, fields.lockedReason);
    assign(m_approvalStatus, fields.approvalStatus);
    assign(m_timerStartedAt, fields.timerStartedAt);
    assign(m_isRunning, fields.isRunning);
    assign(m_remoteUpdatedAt, fields.remoteUpdatedAt);
}
