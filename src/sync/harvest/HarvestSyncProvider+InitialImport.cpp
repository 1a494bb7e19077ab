// The progress of a connection's first import, and the account's time-tracking mode.
#include "HarvestAPIError.h"
#include "HarvestCompany.h"
#include "HarvestDates.h"
#include "HarvestSyncProvider.h"

#include "model/StoredHarvestSyncState.h"
#include "platform/LocalizedText.h"

// Tracks the first import for display and finds out whether the account records clock times or
// durations. beginInitialImport hands out an id that later phase changes must present, and
// starting again reuses that id while setting progress back to step 0 of 4. The tracking mode
// comes from the company settings, or else from the pulled entries, or else from the stored state.
QUuid HarvestSyncProvider::beginInitialImport()
{
    const QUuid id = m_initialImport ? m_initialImport->id : QUuid::createUuid();
    update(m_initialImport,
           std::optional(SyncInitialImport{
               id, SyncInitialImport::Progress{
                       0, 4, localizedText(QStringLiteral("sync.harvest.initial_import.fetching_profile"))}}));
    return id;
}

// An id that is not the current import's is ignored, so a late page callback cannot disturb
// another import. The phase is changed in place, hence the explicit signal.
void HarvestSyncProvider::setInitialImportPhase(const QUuid &id, const SyncInitialImport::Phase &phase)
{
    if (!m_initialImport || m_initialImport->id != id)
        return;
    m_initialImport->phase = phase;
    emit stateChanged();
}

void HarvestSyncProvider::failInitialImport(const QUuid &id, const QString &message)
{
    // A finished import stays finished: a failure reported after completion does not replace it.
    if (m_initialImport && m_initialImport->isComplete())
        return;
    setInitialImportPhase(id, SyncInitialImport::Failed{message});
}

void HarvestSyncProvider::completeInitialImport(const QUuid &id, const QString &message)
{
    if (m_initialImport && m_initialImport->id == id)
        update(m_initialImport, std::optional(SyncInitialImport{id, SyncInitialImport::Complete{message}}));
}

QCoro::Task<std::optional<HarvestTimeTrackingMode>>
HarvestSyncProvider::fetchTimeTrackingMode(HarvestAPI api, std::shared_ptr<StoredHarvestSyncState> state,
                                           QString token, QList<HarvestTimeEntry> entries)
{
    const QUrl url = api.makeURL(QStringLiteral("company"));
    try {
        const QByteArray body = co_await api.send(url, "GET", token, state->accountID(), std::nullopt, true);
        const auto company = HarvestAPI::decodeReply("GET", url, body, &HarvestCompany::decode);
        co_return company.wantsTimestampTimers ? HarvestTimeTrackingMode::timestamps
                                               : HarvestTimeTrackingMode::duration;
    } catch (const HarvestAPIError &error) {
        // A user without the right to read the company settings: the entries tell.
        if (error.errorCase() != HarvestAPIError::Case::http || error.status() != 403)
            throw;
    }
    // Reached only after a 403. When no entry is usable either, the mode known so far is returned,
    // which may be none.
    if (const auto inferred = inferTimeTrackingMode(entries))
        co_return inferred;
    co_return state->timeTrackingMode();
}

// Judges by the most recently updated entry that validates: of entries updated at 10:00, 12:00 and
// 11:00, the second decides. A start time on it means timestamps.
std::optional<HarvestTimeTrackingMode>
HarvestSyncProvider::inferTimeTrackingMode(const QList<HarvestTimeEntry> &entries) const
{
    const HarvestTimeEntry *latest = nullptr;
    for (const HarvestTimeEntry &entry : entries) {
        try {
            remoteEntryTimes(entry);
        } catch (const AppError &) {
            continue;
        }
        if (!latest) {
            latest = &entry;
            continue;
        }
        const auto latestAt = parseHarvestTimestamp(latest->updatedAt);
        const auto entryAt = parseHarvestTimestamp(entry.updatedAt);
        // The pick changes only if both stamps can be read and the new one is strictly later; on a
        // tie the earlier entry in the list stays.
        if (latestAt && entryAt && *latestAt < *entryAt)
            latest = &entry;
    }
    if (!latest)
        return std::nullopt;
    return latest->startedTime ? HarvestTimeTrackingMode::timestamps : HarvestTimeTrackingMode::duration;
}
