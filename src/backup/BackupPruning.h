#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// True for a file that reads as a whole: a gzip file whose every member inflates and matches its
// trailer, or a JSON file holding one JSON object. A write cut short fails this test.
bool isCompleteBackupFile(const QString &path);

// Removes old backups from a profile folder. Only plain, visible files with the extension "gz" or
// "json" (exactly, in lower case) are looked at; subfolders such as "Safety" never are. The three newest
// complete backups (by `isComplete`) stay whatever their age; any other such file goes when it is more
// than `maxAge` seconds older than `now`. A file dated in the future never goes. No maximum age, or a
// folder that is not an absolute path: nothing is removed. Never fails: listing and removal errors are
// swallowed.
void pruneBackups(const QString &folder, const QDateTime &now, std::optional<qint64> maxAge,
                  const std::function<bool(const QString &)> &isComplete = isCompleteBackupFile);

// The newest backup of a profile folder by modification time: a plain, visible "gz" or "json" file,
// subfolders such as "Safety" not looked into. None when there is none.
std::optional<QString> newestBackupFile(const QString &folder);
