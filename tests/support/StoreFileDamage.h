#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class StoreContext;

// Store files as a failing disk leaves them: written whole and closed, then changed under the
// application. Pages are numbered from 1, as SQLite numbers them.
namespace StoreFileDamage {

// Writes a store of the current schema at `path` with what `fill` inserts, saves and closes it, so
// every page is in the main file and no write-ahead log is left.
void writeStore(const QString &path, const std::function<void(StoreContext &)> &fill);

// The store's page size and the first page of the b-tree of a table or an index, read through a
// connection of their own that changes nothing.
int pageSize(const QString &path);
int rootPage(const QString &path, const QString &tableOrIndex);

QByteArray fileBytes(const QString &path);
// Runs each of `statements` on the store at `path` through a connection of its own, closed after, so
// the file alone holds what they did.
void rewrite(const QString &path, const QStringList &statements);
// Makes the store at `path` a file an older schema version wrote: `version` kept as its version, and
// none of the tables that came within the current version.
void makeOlderVersion(const QString &path, int version);
// Empties `column` of every record of `table` in the store at `path`, as damage to the records'
// headers does: a value the table's definition forbids, read back as none; that definition stays.
void emptyField(const QString &path, const QString &table, const QString &column);
// Runs `sql` on the store at `path` into its write-ahead log and gives the log's bytes, the store
// file left as it was: with the log written beside it, the store is as a kill after that commit
// leaves it.
QByteArray committedLog(const QString &path, const QString &sql);
// Replaces `length` bytes from `offset` (not past the end) with `bytes`, repeated as needed.
void overwrite(const QString &path, qint64 offset, qint64 length, const QByteArray &bytes);
// Random bytes from `seed` over the first page of the table's or index's b-tree, the file header
// left whole; gives the file's bytes after.
QByteArray scrambleRootPage(const QString &path, const QString &tableOrIndex, quint32 seed);
// `length` bytes drawn from `seed`.
QByteArray randomBytes(quint32 seed, qint64 length);

} // namespace StoreFileDamage
