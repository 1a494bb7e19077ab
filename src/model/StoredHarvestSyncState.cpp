/*
 * Maps the sync state of a connection to store columns and converts between its stored text and
 * typed values. The time tracking mode and the time zone are kept as optional strings; the typed
 * getters parse them on each call, and the typed setters turn a value into text and pass it to the
 * raw setters.
 */
#include "StoredHarvestSyncState.h"

const RecordDescriptor &StoredHarvestSyncState::recordDescriptor()
{
    using S = StoredHarvestSyncState;
    static const RecordDescriptor descriptor =
        RecordType<S>("StoredHarvestSyncState")
            .id(&S::m_id)
            .attribute("accountID", &S::m_accountID)
            .attribute("accountName", &S::m_accountName)
            .attribute("userID", &S::m_userID)
            .attribute("userName", &S::m_userName)
            .attribute("timeTrackingModeRaw", &S::m_timeTrackingModeRaw)
            .attribute("userTimeZoneIdentifier", &S::m_userTimeZoneIdentifier)
            .attribute("lastIncrementalSyncAt", &S::m_lastIncrementalSyncAt)
            .attribute("lastFullReconciliationAt", &S::m_lastFullReconciliationAt)
            .attribute("lastRemoteEntryUpdatedAt", &S::m_lastRemoteEntryUpdatedAt)
            .attribute("lastFullScanAt", &S::m_lastFullScanAt)
            .attribute("lastRecentReconciliationAt", &S::m_lastRecentReconciliationAt)
            .build();
    return descriptor;
}

std::shared_ptr<StoredHarvestSyncState> StoredHarvestSyncState::init(const QUuid &id, qint64 accountID,
                                                                     const QString &accountName, qint64 userID,
                                                                     const QString &userName)
{
    // Only the identity of the account and user is set here. The mode, the time zone and the sync
    // times stay absent until their setters are called.
    std::shared_ptr<StoredHarvestSyncState> state(new StoredHarvestSyncState);
    state->m_id = id;
    state->m_accountID = accountID;
    state->m_accountName = accountName;
    state->m_userID = userID;
    state->m_userName = userName;
    return state;
}

std::optional<HarvestTimeTrackingMode> StoredHarvestSyncState::timeTrackingMode() const
{
    // Text that is absent and text that matches no mode both give none; timeTrackingModeRaw()
    // tells the two apart.
    return m_timeTrackingModeRaw ? enumFromRaw<HarvestTimeTrackingMode>(*m_timeTrackingModeRaw) : std::nullopt;
}

void StoredHarvestSyncState::setTimeTrackingMode(std::optional<HarvestTimeTrackingMode> mode)
{
    // The explicit optional gives both branches a common type. Passing none clears the stored
    // text.
    setTimeTrackingModeRaw(mode ? std::optional<QString>(rawValue(*mode)) : std::nullopt);
}

std::optional<QTimeZone> StoredHarvestSyncState::userTimeZone() const
{
    if (!m_userTimeZoneIdentifier)
        return std::nullopt;
    const QByteArray identifier = m_userTimeZoneIdentifier->toUtf8();
    // The identifier is checked against the zones this system knows before a zone is built from
    // it, so the result can differ between machines for the same stored text.
    if (!QTimeZone::isTimeZoneIdAvailable(identifier))
        return std::nullopt;
    QTimeZone zone(identifier);
    return zone.isValid() ? std::optional<QTimeZone>(zone) : std::nullopt;
}

void StoredHarvestSyncState::setUserTimeZone(const std::optional<QTimeZone> &zone)
{
    setUserTimeZoneIdentifier(zone ? std::optional<QString>(QString::fromUtf8(zone->id())) : std::nullopt);
}
