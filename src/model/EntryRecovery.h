#pragma once

#include "RecoverableEntryContents.h"
#include "platform/AppError.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>

class StoreContext;
class StoredEntry;
class StoredRecoverableEntry;

// Brings back an entry that sync archived: a new entry from the archived snapshot, unless the archive
// has expired or an equal entry is already on its day. A change the server replaced before it
// confirmed it, of an entry that still exists, puts what it altered back onto that entry instead
// (its notes and home flag where what it altered was not kept), leaving the rest as it is now. Where
// the clock carried a timer on past midnight since, the change holds on the whole run from that
// entry: its work and details on every part, and a stop ends the run where it said.
// Nothing is saved here; the caller saves, or rolls back on an error.
namespace EntryRecovery {

class RestoreError : public AppError
{
public:
    enum class Kind { expired, duplicate };

    explicit RestoreError(Kind kind);
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// Inserts the new entry (a new id, created and changed at AppClock now, never running), or puts a
// replaced change back onto the entry it belongs to, and deletes the archive; returns
// the entry (of a run, its last part). `removing` hears of each part of a run a stop ends before it
// is deleted. A new entry's project and task come back only while they still exist, the task only
// within that project; one gone by its id is the only one of its name (a reset brings the catalogue
// back under new ids). The entry a replaced change belongs to is the one under its id; where a wipe
// took it and Harvest brought it back under a new id, the only entry from Harvest holding the
// change's day, times, project and task, and where several do, the restore is refused as a
// duplicate, adding no work twice. Throws RestoreError, RecoverableEntryDecodeError or the store's
// fetch error, or what `removing` throws, and then has changed no entry.
std::shared_ptr<StoredEntry> restore(const std::shared_ptr<StoredRecoverableEntry> &record, StoreContext &context,
                                     const QDateTime &now,
                                     const std::function<void(const StoredEntry &)> &removing = {});

// What a restore of `record` puts back onto an entry still here, among "times", "project", "task",
// "notes" and "fromHome"; none when the restore adds an entry (or is refused as a duplicate for want
// of telling which entry is the change's). Throws RecoverableEntryDecodeError or the store's fetch
// error.
std::optional<QStringList> fieldsPutBackOntoEntry(const StoredRecoverableEntry &record, StoreContext &context);

// The archived length: the snapshot's duration, else for an entry archived while running the whole
// seconds from its start to the archiving (at least 0), else 0.
qint64 archivedDuration(const RecoverableEntryContents &contents, const QDateTime &archivedAt);

} // namespace EntryRecovery
