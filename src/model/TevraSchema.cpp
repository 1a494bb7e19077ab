/*
 * Supplies the single schema object that describes the tables of a profile store: a version
 * number, the list of record descriptors and the number of leading entries that make up the
 * version's first set. The list's order carries meaning because of that last number.
 */
#include "TevraSchema.h"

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
#include "StoredProfileSettings.h"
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

// New record types belong at the end of the list. The closing 14 counts from the top, so a type
// inserted among the first fourteen would push StoredHarvestPendingDay out of the original set and
// take its place there.
const StoreSchema &tevraSchemaV3()
{
    // Built on the first call and kept until the program ends, so the descriptors are not
    // requested during static initialisation. Concurrent first calls still build it once, as the
    // language guarantees for local statics.
    static const StoreSchema schema{
        3,
        {
            &StoredClient::recordDescriptor(),
            &StoredProject::recordDescriptor(),
            &StoredTask::recordDescriptor(),
            &StoredEntry::recordDescriptor(),
            &StoredFavorite::recordDescriptor(),
            &StoredBreak::recordDescriptor(),
            &StoredDayOff::recordDescriptor(),
            &StoredProfileSettings::recordDescriptor(),
            &StoredTevraSyncRecord::recordDescriptor(),
            &StoredHarvestSyncState::recordDescriptor(),
            &StoredHarvestRecordLink::recordDescriptor(),
            &StoredHarvestDurationEntry::recordDescriptor(),
            &StoredRecoverableEntry::recordDescriptor(),
            &StoredHarvestPendingDay::recordDescriptor(),
            &StoredTevraPendingReference::recordDescriptor(),
            // A table of its own, so a store keeps its version: older builds leave it alone.
            &StoredHarvestUndoneChange::recordDescriptor(),
            &StoredTevraSentChange::recordDescriptor(),
            &StoredTevraOwnCreate::recordDescriptor(),
            &StoredTevraChangeBase::recordDescriptor(),
            &StoredTevraReplacedChange::recordDescriptor(),
            &StoredTevraKeptRecord::recordDescriptor(),
            &StoredTevraDeletedProject::recordDescriptor(),
            &StoredTevraTaskDeletedWithProject::recordDescriptor(),
            &StoredTevraTaskKeptValues::recordDescriptor(),
            &StoredTevraEntryClearedWithProject::recordDescriptor(),
            &StoredTevraConfirmedDeletion::recordDescriptor(),
        },
        {},
        // Client through HarvestPendingDay: the tables version 3 was first written with.
        14,
    };
    // Every caller gets the same object, and the reference stays valid for the rest of the run.
    return schema;
}
