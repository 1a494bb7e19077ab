/*
 * Finds a record's sync kind by comparing the address of its descriptor with those of the six
 * syncing types. This works only while each type's recordDescriptor() keeps returning the same
 * object. A new syncing type needs a comparison here; without one it yields none.
 */
#include "SyncRecordKind.h"

#include "StoredBreak.h"
#include "StoredClient.h"
#include "StoredDayOff.h"
#include "StoredEntry.h"
#include "StoredProject.h"
#include "StoredTask.h"

std::optional<SyncRecordKind> syncRecordKind(const Record &record)
{
    const RecordDescriptor *type = &record.descriptor();
    if (type == &StoredClient::recordDescriptor())
        return SyncRecordKind::client;
    if (type == &StoredProject::recordDescriptor())
        return SyncRecordKind::project;
    if (type == &StoredTask::recordDescriptor())
        return SyncRecordKind::task;
    if (type == &StoredEntry::recordDescriptor())
        return SyncRecordKind::entry;
    if (type == &StoredBreak::recordDescriptor())
        return SyncRecordKind::break_;
    if (type == &StoredDayOff::recordDescriptor())
        return SyncRecordKind::dayOff;
    return std::nullopt;
}
