/*
 * Declares the stored sync state of one Harvest connection: who is connected, and when the
 * different sync passes last ran. A new record comes from init, which needs the identity values,
 * while the RecordLoad constructor leaves the fields at their initial values. Later changes go
 * through the setters, which hand the field and the new value to assign. The mode and the time
 * zone can be reached both as raw text and as typed values, and both views share the same field.
 */
#pragma once

#include "HarvestTimeTrackingMode.h"
#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QUuid>
#include <optional>

// The Harvest account and user a profile is connected to, and the times of its sync passes.
// One per connection; `id` is the profile's id.
class StoredHarvestSyncState final : public Record
{
public:
    // The tag parameter sets this public constructor apart from the private default one, which
    // init uses.
    explicit StoredHarvestSyncState(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor();
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    static std::shared_ptr<StoredHarvestSyncState> init(const QUuid &id, qint64 accountID, const QString &accountName,
                                                        qint64 userID, const QString &userName);

    // Has no setter: init takes the profile's id and it is not changed afterwards through this
    // class.
    QUuid id() const { return m_id; }
    qint64 accountID() const { return m_accountID; }
    void setAccountID(qint64 v) { assign(m_accountID, v); }
    QString accountName() const { return m_accountName; }
    void setAccountName(const QString &v) { assign(m_accountName, v); }
    qint64 userID() const { return m_userID; }
    void setUserID(qint64 v) { assign(m_userID, v); }
    QString userName() const { return m_userName; }
    void setUserName(const QString &v) { assign(m_userName, v); }
    // Raw access keeps text that timeTrackingMode() cannot interpret, so an unknown value can
    // still be read as it was stored.
    std::optional<QString> timeTrackingModeRaw() const { return m_timeTrackingModeRaw; }
    void setTimeTrackingModeRaw(const std::optional<QString> &v) { assign(m_timeTrackingModeRaw, v); }
    std::optional<QString> userTimeZoneIdentifier() const { return m_userTimeZoneIdentifier; }
    // Takes the text without checking it; an identifier unknown to the system only shows up as
    // none in userTimeZone().
    void setUserTimeZoneIdentifier(const std::optional<QString> &v) { assign(m_userTimeZoneIdentifier, v); }
    std::optional<QDateTime> lastIncrementalSyncAt() const { return m_lastIncrementalSyncAt; }
    void setLastIncrementalSyncAt(const std::optional<QDateTime> &v) { assign(m_lastIncrementalSyncAt, v); }
    std::optional<QDateTime> lastFullReconciliationAt() const { return m_lastFullReconciliationAt; }
    void setLastFullReconciliationAt(const std::optional<QDateTime> &v) { assign(m_lastFullReconciliationAt, v); }
    std::optional<QDateTime> lastRemoteEntryUpdatedAt() const { return m_lastRemoteEntryUpdatedAt; }
    void setLastRemoteEntryUpdatedAt(const std::optional<QDateTime> &v) { assign(m_lastRemoteEntryUpdatedAt, v); }
    std::optional<QDateTime> lastFullScanAt() const { return m_lastFullScanAt; }
    void setLastFullScanAt(const std::optional<QDateTime> &v) { assign(m_lastFullScanAt, v); }
    std::optional<QDateTime> lastRecentReconciliationAt() const { return m_lastRecentReconciliationAt; }
    void setLastRecentReconciliationAt(const std::optional<QDateTime> &v) { assign(m_lastRecentReconciliationAt, v); }

    // None when absent or not one of the raw values (exact match).
    std::optional<HarvestTimeTrackingMode> timeTrackingMode() const;
    // Overwrites the raw text, including text that no mode matched; none clears it.
    void setTimeTrackingMode(std::optional<HarvestTimeTrackingMode> mode);
    // None when absent or when no time zone has the stored identifier (which stays as it is).
    std::optional<QTimeZone> userTimeZone() const;
    // Stores only the zone's identifier, not its offsets or rules, so userTimeZone() looks the
    // zone up again on this system.
    void setUserTimeZone(const std::optional<QTimeZone> &zone);

private:
    StoredHarvestSyncState() = default;

    QUuid m_id;
    // Zero is just the initial value; init replaces it with the id it is given.
    qint64 m_accountID = 0;
    QString m_accountName;
    qint64 m_userID = 0;
    QString m_userName;
    std::optional<QString> m_timeTrackingModeRaw;
    std::optional<QString> m_userTimeZoneIdentifier;
    // The times below are optional so that "not recorded" differs from any real time. They are
    // independent fields: setting one leaves the others alone.
    std::optional<QDateTime> m_lastIncrementalSyncAt;
    std::optional<QDateTime> m_lastFullReconciliationAt;
    std::optional<QDateTime> m_lastRemoteEntryUpdatedAt;
    std::optional<QDateTime> m_lastFullScanAt;
    std::optional<QDateTime> m_lastRecentReconciliationAt;
};
