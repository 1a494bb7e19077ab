#pragma once

#include <QDateTime>
#include <memory>

class StoreContext;
class StoredEntry;

// Filing a timer's time under the days it ran, as the clock does at midnight. Neither saves.

// Ends the entry at `end` with each day it ran on its own entry: the entry keeps its first day
// (under its own day key, or the day it started on when that key is later), and each later day
// becomes a new entry of the same work inserted into `context`. Slivers under half a minute stay
// with their neighbour.
void endOnEachDay(StoreContext &context, StoredEntry &entry, const QDateTime &end);
// Ends the running entry at `day` (a local midnight), each earlier day on its own, and inserts its
// continuation running from `day` under that day. Nothing when the entry is already filed under
// `day` or a later one; returns the continuation.
std::shared_ptr<StoredEntry> continueOnDay(StoreContext &context, StoredEntry &running, const QDateTime &day);
