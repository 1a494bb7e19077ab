#include "StoreWideOperations.h"

#include "HasTimestamps.h"
#include "StoredBreak.h"
#include "StoredClient.h"
#include "StoredDayOff.h"
#include "StoredEntry.h"
#include "StoredFavorite.h"
#include "StoredHarvestDurationEntry.h"
#include "StoredHarvestPendingDay.h"
#include "StoredHarvestRecordLink.h"
#include "StoredHarvestSyncState.h"
#include "StoredHarvestUndoneChange.h"
#include "StoredProject.h"
#include "StoredRecoverableEntry.h"
#include "StoredTask.h"
#include "StoredTevraChangeBase.h"
#include "StoredTevraConfirmedDeletion.h"
#include "StoredTevraDeletedProject.h"
#include "StoredTevraEntryClearedWithProject.h"
#include "StoredTevraKeptRecord.h"
#include "StoredTevraOwnCreate.h"
#include "StoredTevraPendingReference.h"
#include "StoredTevraReplacedChange.h"
#include "StoredTevraSentChange.h"
#include "StoredTevraSyncRecord.h"
#include "StoredTevraTaskDeletedWithProject.h"
#include "StoredTevraTaskKeptValues.h"
#include "platform/AppError.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"
#include "platform/store/StoreError.h"
#include "prefs/Log.h"

void stampUpdatedTimestamps(StoreContext &context, const QDateTime &now)
{
    // The context never lists a deleted record as changed.
    for (const auto &record : context.changedRecords()) {
        if (auto *stamped = dynamic_cast<HasTimestamps *>(record.get()))
            stamped->setUpdatedAt(now);
    }
}

bool storeHasData(StoreContext &context)
{
    for (const RecordDescriptor *type :
         {&StoredClient::recordDescriptor(), &StoredProject::recordDescriptor(), &StoredTask::recordDescriptor(),
          &StoredEntry::recordDescriptor(), &StoredBreak::recordDescriptor(), &StoredDayOff::recordDescriptor()}) {
        try {
            if (context.fetchCount(*type, FetchDescriptor()) > 0)
                return true;
        } catch (const AppError &error) {
            // Reading "no data" here would let a caller replace the store without asking.
            qCWarning(Log::store) << "Counting" << type->name
                                  << "failed; treating the store as holding data:" << error.logDescription();
            return true;
        }
    }
    return false;
}

void deleteAllRecords(const RecordDescriptor &type, StoreContext &context)
{
    for (const auto &record : context.fetchRecords(type, FetchDescriptor()))
        context.deleteRecord(record);
}

void clearStoreData(StoreContext &context, KeptArchives kept)
{
    deleteAllRecords(StoredTevraSyncRecord::recordDescriptor(), context);
    deleteAllRecords(StoredTevraPendingReference::recordDescriptor(), context);
    deleteAllRecords(StoredTevraSentChange::recordDescriptor(), context);
    deleteAllRecords(StoredTevraOwnCreate::recordDescriptor(), context);
    deleteAllRecords(StoredTevraChangeBase::recordDescriptor(), context);
    deleteAllRecords(StoredTevraKeptRecord::recordDescriptor(), context);
    deleteAllRecords(StoredTevraDeletedProject::recordDescriptor(), context);
    deleteAllRecords(StoredTevraTaskDeletedWithProject::recordDescriptor(), context);
    deleteAllRecords(StoredTevraEntryClearedWithProject::recordDescriptor(), context);
    deleteAllRecords(StoredTevraTaskKeptValues::recordDescriptor(), context);
    deleteAllRecords(StoredTevraConfirmedDeletion::recordDescriptor(), context);
    deleteAllRecords(StoredHarvestRecordLink::recordDescriptor(), context);
    deleteAllRecords(StoredHarvestDurationEntry::recordDescriptor(), context);
    deleteAllRecords(StoredHarvestPendingDay::recordDescriptor(), context);
    deleteAllRecords(StoredHarvestUndoneChange::recordDescriptor(), context);
    if (kept == KeptArchives::replacedEdits) {
        const QString lockedEdit = rawValue(EntryRecoveryReason::remoteLockWithLocalChanges);
        const QString replacedChange = rawValue(EntryRecoveryReason::unconfirmedChangeReplaced);
        for (const auto &archive : context.fetch<StoredRecoverableEntry>(
                 FetchDescriptor(field("reasonRaw") != lockedEdit && field("reasonRaw") != replacedChange)))
            context.deleteRecord(archive);
        // Only an entry the wipe takes comes back under a new id; one deleted before it is gone for
        // good, and its change must not land on an entry of the same hours.
        for (const auto &archive :
             context.fetch<StoredRecoverableEntry>(FetchDescriptor(field("reasonRaw") == replacedChange))) {
            if (context.fetchCount<StoredEntry>(FetchDescriptor(field("id") == archive->originalLocalID())) > 0)
                archive->forgetOriginalEntry();
        }
    } else {
        deleteAllRecords(StoredRecoverableEntry::recordDescriptor(), context);
        // Their notices go with them; kept edits keep theirs, to be told by the next run.
        deleteAllRecords(StoredTevraReplacedChange::recordDescriptor(), context);
    }
    for (const auto &state : context.fetch<StoredHarvestSyncState>()) {
        state->setLastIncrementalSyncAt(std::nullopt);
        state->setLastFullReconciliationAt(std::nullopt);
        state->setLastFullScanAt(std::nullopt);
        state->setLastRecentReconciliationAt(std::nullopt);
        state->setLastRemoteEntryUpdatedAt(std::nullopt);
    }
    deleteAllRecords(StoredEntry::recordDescriptor(), context);
    deleteAllRecords(StoredBreak::recordDescriptor(), context);
    deleteAllRecords(StoredDayOff::recordDescriptor(), context);
    deleteAllRecords(StoredFavorite::recordDescriptor(), context);
    deleteAllRecords(StoredTask::recordDescriptor(), context);
    deleteAllRecords(StoredProject::recordDescriptor(), context);
    deleteAllRecords(StoredClient::recordDescriptor(), context);
}

std::optional<QString> deleteAllStoreData(StoreContext &context, KeptArchives kept)
{
    try {
        clearStoreData(context, kept);
        context.save();
    } catch (...) {
        // A partial wipe left pending would be committed by the next unrelated save.
        context.rollback();
        throw;
    }
    // Once wiped, the file alone says so: a log lost later must not bring the old data back. The wipe
    // is saved even when that is held up or the file is found damaged: no rollback undoes it, so it
    // is no failure.
    try {
        if (const auto heldUp = context.container().makeFileStandAloneUnlessHeldUp())
            qCWarning(Log::store).noquote()
                << QStringLiteral("Wipe saved, but not yet written from the log into the store file: %1").arg(*heldUp);
    } catch (const UnflushedSaveError &) {
        throw;
    } catch (const StoreError &error) {
        qCCritical(Log::store).noquote()
            << QStringLiteral("Wipe saved, but could not be written into the store file: %1").arg(error.logDescription());
        return error.localizedDescription();
    }
    return std::nullopt;
}
