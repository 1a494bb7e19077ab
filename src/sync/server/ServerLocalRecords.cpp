/*
 * Looks up local records whose kind is known only at run time, by mapping the kind to its stored
 * class and returning the matches as base `Record` pointers.
 */
#include "ServerLocalRecords.h"

#include "model/StoredBreak.h"
#include "model/StoredClient.h"
#include "model/StoredDayOff.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"

namespace {

// An id without a stored record is simply missing from the map, and an empty `ids` runs no fetch.
template <typename T>
QHash<QUuid, std::shared_ptr<Record>> byID(StoreContext &context, const QList<QUuid> &ids)
{
    QHash<QUuid, std::shared_ptr<Record>> records;
    for (auto &record : fetchByIDs<T>(context, ids))
        records.insert(record->id(), record);
    return records;
}

} // namespace

QHash<QUuid, std::shared_ptr<Record>> fetchLocalRecords(StoreContext &context, SyncRecordKind kind,
                                                        const QList<QUuid> &ids)
{
    switch (kind) {
    case SyncRecordKind::client:
        return byID<StoredClient>(context, ids);
    case SyncRecordKind::project:
        return byID<StoredProject>(context, ids);
    case SyncRecordKind::task:
        return byID<StoredTask>(context, ids);
    case SyncRecordKind::entry:
        return byID<StoredEntry>(context, ids);
    case SyncRecordKind::break_:
        return byID<StoredBreak>(context, ids);
    case SyncRecordKind::dayOff:
        return byID<StoredDayOff>(context, ids);
    }
    // The switch has no default, so a compiler can warn about a kind without a case; reaching this
    // point is undefined behaviour.
    Q_UNREACHABLE();
}
