#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Replaces the file at `path` with `bytes` all at once (QSaveFile): a crash or a full disk leaves the
// old file or none, never a part. Throws FileAccessError.
void writeFileAtomically(const QString &path, const QByteArray &bytes);

// Replaces the file at `path` with `bytes` so that the new content survives a power loss once this
// returns: a temporary created exclusively beside it with mode 0600, written and synced, renamed over
// the target, then the folder synced. A failed sync is an error (QSaveFile ignores it). Throws
// FileAccessError; the target then keeps its old content or is replaced whole.
void writeFileDurably(const QString &path, const QByteArray &bytes);

// Copies the file at `from` to `to`, where no file is, so that the copy survives a power loss once
// this returns: written beside `to` under a temporary name and synced, then renamed to `to`, then
// the folder synced. Throws FileAccessError (with the system's error number); nothing is left at `to`
// when the copy fails before it is named.
void copyFileDurably(const QString &from, const QString &to);

// Flushes the entries of `folder` to the disk: a file made, renamed or removed in it stays so after a
// power loss only once this returns. Throws FileAccessError.
void syncFolderToDisk(const QString &folder);

// The temporaries that writeFileDurably and copyFileDurably leave beside a target in `folder` whose
// name starts with `prefix`, when the write is cut by a kill or still runs on a thread no one waits
// for: their paths. Only names these functions give match.
QStringList durableTemporaries(const QString &folder, const QString &prefix);
