#pragma once

#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

// A Harvest time entry kept apart from the local entries: a mirror of its figures with Harvest's
// own ids, keyed by the connection and the remote id.
class StoredHarvestDurationEntry final : public Record
{
public:
    // What the remote entry gives; everything but the key fields.
    struct RemoteFields {
        QString spentDate;
        qint64 userID = 0;
        qint64 clientID = 0;
        qint64 projectID = 0;
        qint64 taskID = 0;
        double hours = 0;
        std::optional<QString> notes;
        bool isLocked = false;
        std::optional<QString> lockedReason;
        QString approvalStatus;
        std::optional<QDateTime> timerStartedAt;
        bool isRunning = false;
        std::optional<QDateTime> remoteUpdatedAt;
    };

    explicit StoredHarvestDurationEntry(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor();
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    // "<connection>|<remote id>", the UUID in lower case, the id in signed decimal.
    static QString makeID(const QUuid &connectionID, qint64 remoteID);
    static std::shared_ptr<StoredHarvestDurationEntry> init(const QUuid &connectionID, qint64 remoteID,
                                                            const RemoteFields &fields);
    // Takes a newer copy of the same remote entry; the key fields never change.
    void update(const RemoteFields &fields);

    QString id() const { return m_id; }
    QUuid connectionID() const { return m_connectionID; }
    qint64 remoteID() const { return m_remoteID; }
    QString spentDate() const { return m_spentDate; }
    qint64 userID() const { return m_userID; }
    qint64 clientID() const { return m_clientID; }
    qint64 projectID() const { return m_projectID; }
    qint64 taskID() const { return m_taskID; }
    double hours() const { return m_hours; }
    std::optional<QString> notes() const { return m_notes; }
    bool isLocked() const { return m_isLocked; }
    std::optional<QString> lockedReason() const { return m_lockedReason; }
    QString approvalStatus() const { return m_approvalStatus; }
    std::optional<QDateTime> timerStartedAt() const { return m_timerStartedAt; }
    bool isRunning() const { return m_isRunning; }
    std::optional<QDateTime> remoteUpdatedAt() const { return m_remoteUpdatedAt; }

private:
    StoredHarvestDurationEntry() = default;

    QString m_id;
    QUuid m_connectionID;
    qint64 m_remoteID = 0;
    QString m_spentDate;
    qint64 m_userID = 0;
    qint64 m_clientID = 0;
    qint64 m_projectID = 0;
    qint64 m_taskID = 0;
    double m_hours = 0;
    std::optional<QString> m_notes;
    bool m_isLocked = false;
    std::optional<QString> m_lockedReason;
    QString m_approvalStatus;
    std::optional<QDateTime> m_timerStartedAt;
    bool m_isRunning = false;
    std::optional<QDateTime> m_remoteUpdatedAt;
};
