#include "TevraSchema.h"

#include "StoredBreak.h"
#include "StoredClient.h"
#include "StoredDayOff.h"
#include "StoredEntry.h"
#include "StoredFavorite.h"
#include "StoredProject.h"
#include "StoredTask.h"

const StoreSchema &tevraSchemaV3()
{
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
        },
        {},
    };
    return schema;
}
