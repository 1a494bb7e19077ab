#pragma once

#include "BackupIO.h"

#include <memory>
#include <optional>
#include <vector>

class Record;
class StoreContext;

// One profile's store as a backup document of the current version, stamped with AppClock now:
// entries and breaks by day and start, days off by day, favourites by creation (those without a task
// left out), and, when included, clients and projects by name with each project's tasks by name.
// Reads the context's pending changes too. Throws the store's error when any fetch fails, so a store
// that cannot be read never passes for an empty one; throws AppError "backup.error.stand_in" for a
// store standing in for a file that could not be opened, or one found damaged, so that no copy of
// it ever passes for the profile's data. Runs on the thread of the context. `loaded`, when given,
// receives the records read, for a caller that reads them again next and would otherwise load them
// anew.
BackupIO::Backup makeBackup(StoreContext &context, bool includesProjectsAndClients,
                            std::vector<std::shared_ptr<Record>> *loaded = nullptr);

// Throws the AppError makeBackup throws for a store standing in for a file that could not be
// opened, or one found damaged; nothing otherwise. Reads nothing: a caller asks it before it asks
// the user anything about a copy.
void refuseStandIn(const StoreContext &context);

// The same document of a stand-in store, for the one copy of it that is kept: what the user added
// there, set aside before a restore replaces it.
BackupIO::Backup makeStandInCopy(StoreContext &context, bool includesProjectsAndClients);

// The backup's entries from `offset` on, at most `limit` when given, for a caller that reads them in
// slices; and the rest of the backup without them. Same order, errors and thread as makeBackup.
QList<BackupIO::Entry> entryDocuments(StoreContext &context, int offset, std::optional<int> limit,
                                      std::vector<std::shared_ptr<Record>> *loaded = nullptr);
BackupIO::Backup makeBackupWithoutEntries(StoreContext &context, bool includesProjectsAndClients,
                                          std::vector<std::shared_ptr<Record>> *loaded = nullptr);
