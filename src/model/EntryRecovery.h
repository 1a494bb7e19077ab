#pragma once

#include "EntryRecoveryError.h"
#include "RecoverableEntryContents.h"

#include <QDateTime>
#include <memory>

class StoreContext;
class StoredEntry;
class StoredRecoverableEntry;

// Bringing an entry that sync removed back from its archive. Main thread, main context.
namespace EntryRecovery {

// The archived duration; for an entry archived while running, the whole seconds from its start to
// the archiving (at least 0); 0 without either.
qint64 archivedDuration(const RecoverableEntryContents &contents, const QDateTime &archivedAt);

// Whether `entry` is the archived one again: the same start (both none counts as the same), a
// recorded duration equal to `duration` (a running entry never matches), the same project and the
// same task. Notes and the work-from-home flag do not count.
bool isDuplicate(const StoredEntry &entry, const RecoverableEntryContents &contents, qint64 duration);

// Inserts a new entry (new id, created now, never running) rebuilt from the archive and deletes
// the archive, without saving. A project or task no longer in the store, or a task of another
// project, is left out. Throws RestoreError, the contents' decoding error or a fetch error, having
// changed nothing.
std::shared_ptr<StoredEntry> restore(const std::shared_ptr<StoredRecoverableEntry> &archive, StoreContext &context,
                                     const QDateTime &now);

} // namespace EntryRecovery
