#pragma once

#include "BackupIO.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// True for a file that reads as a whole: a gzip file whose every member inflates and matches its
// trailer, or a JSON file holding one JSON object. A write cut short fails this test.
bool isCompleteBackupFile(const QString &path);

// True for a document that holds any record: an entry, break, day off, favourite, client or project.
bool backupHoldsRecords(const BackupIO::Backup &backup);

// True for a backup file that reads whole, as a restore reads it, into a document holding records.
// False for a file that cannot be read as a backup, a large one cut short included. Reads and decodes
// the whole file: keep it off the UI thread.
bool backupFileHoldsRecords(const QString &path);

// Removes old backups from a profile folder. Only plain, visible files with the extension "gz" or
// "json" (exactly, in lower case) are looked at; subfolders such as "Safety" never are. The three newest
// complete backups (by `isComplete`) stay whatever their age, and so does the newest complete one
// that holds records (by `holdsRecords`), so that the backups of a profile emptied unnoticed never
// push its last good data out; any other such file goes when it is more than `maxAge` seconds older
// than `now`. A file dated in the future never goes. No maximum age, or a folder that is not an
// absolute path: nothing is removed. Never fails: listing and removal errors are swallowed.
void pruneBackups(const QString &folder, const QDateTime &now, std::optional<qint64> maxAge,
                  const std::function<bool(const QString &)> &isComplete = isCompleteBackupFile,
                  const std::function<bool(const QString &)> &holdsRecords = backupFileHoldsRecords);

// The newest backup of a profile folder by modification time: a plain, visible "gz" or "json" file,
// subfolders such as "Safety" not looked into. None when there is none.
std::optional<QString> newestBackupFile(const QString &folder);

// The newest backup of a profile folder that holds records (by backupFileHoldsRecords); none when no
// backup there does. Reads files whole, newest first, until one does: keep it off the UI thread.
std::optional<QString> newestBackupHoldingRecords(const QString &folder);
