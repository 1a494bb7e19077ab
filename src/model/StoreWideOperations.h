#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

class RecordDescriptor;
class StoreContext;

// Sets `updatedAt` to `now` on every changed record that has timestamps and is not deleted.
// Inserted records keep their creation time.
void stampUpdatedTimestamps(StoreContext &context, const QDateTime &now);

// Whether the store holds user data: clients, projects, tasks, entries, breaks or days off.
// A count that fails counts as data, so no caller wipes a store it could not read.
bool storeHasData(StoreContext &context);

// Deletes every record of the type through the context, without saving. Throws the fetch error.
void deleteAllRecords(const RecordDescriptor &type, StoreContext &context);

// Which archived entries a wipe leaves in place.
enum class KeptArchives {
    none,
    // The user's edits that sync replaced and kept (of entries Harvest locked, and changes the own
    // server replaced before it confirmed them): nothing else (no backup, no remote copy) holds them.
    replacedEdits
};

// Deletes everything but the profile settings and the Harvest connection state (its sync times
// cleared) and the archives `kept` names, without saving, so a caller can rebuild in the same save.
// Throws the fetch error and leaves the rollback to the caller.
void clearStoreData(StoreContext &context, KeptArchives kept = KeptArchives::none);

// Wipes the store as clearStoreData does, then saves, and makes the store file stand alone unless
// that is held up (logged; the wipe is saved). All or nothing until the save: on any failure the
// context is rolled back to its last save and the error is thrown. A flush the disk refuses after
// the save throws UnflushedSaveError: the wipe is done. So it is when the file refuses to take the
// log (damaged, its log cut): that damage is returned, in the user's words.
std::optional<QString> deleteAllStoreData(StoreContext &context, KeptArchives kept = KeptArchives::none);
