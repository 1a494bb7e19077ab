#pragma once

#include "time/DateInterval.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <memory>
#include <vector>

class StoreContext;
class StoredEntry;

// Filing a timer's time under the days it ran, as the clock does at midnight. Nothing here saves.

// One day's part of a timer: the day key it is filed under and the time it ran then.
struct DayPart {
    QString day;
    DateInterval span;
};

// The parts of the entry's time up to `end`, first to last, each under the day most of it ran on
// (the first under its own day key when that is the day of another time zone, before the day it
// started on). Slivers under half a minute join their neighbour of the same run. None without a
// start or when `end` is not after it.
std::vector<DayPart> dayParts(const StoredEntry &entry, const QDateTime &end);
// Ends the entry at `end` with each of its parts on its own entry: the entry keeps the first, and
// each later one becomes a new entry of the same work inserted into `context`, named after the part
// before it. Returns the id of the last part.
QUuid endOnEachDay(StoreContext &context, StoredEntry &entry, const QDateTime &end);
// Ends the running entry at `day` (a local midnight), each earlier day on its own, and inserts its
// continuation running from `day` under that day. Nothing when the entry is already filed under
// `day` or a later one; returns the continuation.
std::shared_ptr<StoredEntry> continueOnDay(StoreContext &context, StoredEntry &running, const QDateTime &day);
// Inserts a new entry of the same work as `entry` from `start`, running or to `end`, each day on its
// own up to `now`: the run going on after a time away let go.
std::shared_ptr<StoredEntry> resumeRun(StoreContext &context, const StoredEntry &entry, const QDateTime &start,
                                       const std::optional<QDateTime> &end, const QDateTime &now);
// The part of the run that ended where `entry` starts, when the clock's carry-over made `entry` (the
// continuation, or a day's part it split off), whatever work either names now. `namedSince` is when
// the clock began naming its parts in the store: an entry made since is linked by its id alone, one
// made before (any, while it is invalid) also by its work and the moment it was made.
std::shared_ptr<StoredEntry> partContinued(StoreContext &context, const StoredEntry &entry,
                                           const QDateTime &namedSince);
// The same, also when the clock made `entry` late (at a launch, or after a move between time zones):
// a run of its own then, but the work it carries on ran until it was made.
std::shared_ptr<StoredEntry> partCarriedOnLate(StoreContext &context, const StoredEntry &entry,
                                               const QDateTime &namedSince);
// The first part of the run `entry` carries on: a continuation, made by the clock at a midnight,
// starts there where a part of the run ended, and that part may carry on an earlier one. The
// entry itself when it carries on nothing.
std::shared_ptr<StoredEntry> firstPartOfRun(StoreContext &context, const std::shared_ptr<StoredEntry> &entry,
                                            const QDateTime &namedSince);
// The same for a stopped run, which may also hold a day's part made late: at a launch, at a wake past
// midnight, or by its stop.
std::shared_ptr<StoredEntry> firstPartOfStoppedRun(StoreContext &context, const std::shared_ptr<StoredEntry> &entry,
                                                   const QDateTime &namedSince);
// The ids the clock gives the parts it carries `entry` on with, one for each later day it runs on up
// to `until`, in order: a restore that brings back only `entry` brings back the run they belonged to.
std::vector<QUuid> idsCarriedOn(const StoredEntry &entry, const QDateTime &until);
