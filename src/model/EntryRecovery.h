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
// the clock carried a timer on past midnight since the change, the change holds on the parts it
// carried on that no one changed since: its work and details on each, and a stop of the timer ends
// the run where it said, or where a part changed since begins, which stays as it is. No restore
// makes a part of a run overlap the next.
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
// the entry (of a run, its last part kept). `removing` hears of each part of a run a stop ends before
// it is deleted. A new entry's project and task come back only while they still exist, the task only
// within that project; one gone by its id is the only one of its name (a reset brings the catalogue
// back under new ids). The entry a replaced change belongs to is the one under its id; where a wipe
// took it and Harvest brought it back under a new id, the only entry from Harvest holding the
// change's day, times, project and task, and where several do, the restore is refused as a
// duplicate, adding no work twice. Throws RestoreError, RecoverableEntryDecodeError or the store's
// fetch error, or what `removing` throws, and then has changed no entry.
std::shared_ptr<StoredEntry> restore(const std::shared_ptr<StoredRecoverableEntry> &record, StoreContext &context,
                                     const QDateTime &now,
                                     const std::function<void(const StoredEntry &)> &removing = {});

// What a restore of `record` does to an entry still here: `fields`, what it puts back, among
// "times", "project", "task", "notes" and "fromHome" (a task put back names the project it moves the
// entry back to, and a project the task it changes); `endsRun`, that it is a stop of a timer the
// clock carried on past midnight since, ending the run and deleting the parts carried on after the
// stop; `leavesLaterPart`, that a later part changed since (or there before the change) stays, the
// run ending where it begins if the stop came later. None when the restore adds an entry (or is
// refused as a duplicate for want of telling which entry is the change's). Throws
// RecoverableEntryDecodeError or the store's fetch error.
struct OntoEntry {
    QStringList fields;
    bool endsRun = false;
    bool leavesLaterPart = false;
};
std::optional<OntoEntry> ontoEntry(const StoredRecoverableEntry &record, StoreContext &context);

// The archived length: the snapshot's duration, else for an entry archived while running the whole
// seconds from its start to the archiving (at least 0), else 0.
qint64 archivedDuration(const RecoverableEntryContents &contents, const QDateTime &archivedAt);

} // namespace EntryRecovery
