/*
 * Puts a copy of SQLite's default file system in front as the new default and gives each
 * write-ahead log opened through it a methods table that passes through here. A write marks the
 * log's path as unflushed, a successful sync clears the mark, and `logHoldsUnflushedWrites` looks
 * it up by path. All of them share one state under one mutex, which is let go while the engine's
 * own method runs. Patched tables stay on open logs after the watch ends and then only forward.
 */
#include "LogSyncWatch.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace {

// The engine's default file system, and a copy of it whose opens patch each log's methods so that
// its writes and syncs pass through `watchedWrite` and `watchedSync`.
sqlite3_vfs *engineDefault = nullptr;
sqlite3_vfs shim;

struct State {
    QMutex mutex;
    bool watching = false;
    bool failing = false;
    int systemError = EIO;
    // The canonical path of each open log, and per path whether it was written since its last sync.
    QHash<const sqlite3_file *, QString> logs;
    QHash<QString, bool> unflushed;
    // A patched copy of each methods table the engine's logs use, kept for the process's life: a
    // connection opened while watching may outlive the watch.
    std::map<const sqlite3_io_methods *, std::pair<std::unique_ptr<sqlite3_io_methods>, const sqlite3_io_methods *>>
        patched;
};

State &state()
{
    static State s;
    return s;
}

// The caller must hold the mutex, as another open may be adding to the map. A table that is none
// of the copies is returned as it is.
const sqlite3_io_methods *originalOf(const sqlite3_file *file)
{
    for (const auto &[original, copy] : state().patched)
        if (copy.first.get() == file->pMethods)
            return original;
    return file->pMethods;
}

int watchedWrite(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    State &s = state();
    const sqlite3_io_methods *original = nullptr;
    {
        QMutexLocker lock(&s.mutex);
        original = originalOf(file);
    }
    const int code = original->xWrite(file, data, amount, offset);
    QMutexLocker lock(&s.mutex);
    // The mark is set whatever code the write returned.
    if (s.watching)
        s.unflushed[s.logs.value(file)] = true;
    return code;
}

int watchedSync(sqlite3_file *file, int flags)
{
    State &s = state();
    const sqlite3_io_methods *original = nullptr;
    {
        QMutexLocker lock(&s.mutex);
        original = originalOf(file);
        // A failed sync never reaches the engine's method, so an earlier unflushed mark stays.
        // errno is set for the engine to read as the system's reason.
        if (s.watching && s.failing) {
            errno = s.systemError;
            return SQLITE_IOERR_FSYNC;
        }
    }
    const int code = original->xSync(file, flags);
    QMutexLocker lock(&s.mutex);
    if (s.watching && code == SQLITE_OK)
        s.unflushed[s.logs.value(file)] = false;
    return code;
}

int watchedClose(sqlite3_file *file)
{
    State &s = state();
    const sqlite3_io_methods *original = nullptr;
    {
        QMutexLocker lock(&s.mutex);
        original = originalOf(file);
        // Forgotten before the close, since the engine may reuse the same address for another file
        // afterwards.
        s.logs.remove(file);
    }
    return original->xClose(file);
}

int watchedOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    const int code = engineDefault->xOpen(engineDefault, name, file, flags, outFlags);
    // Only a log that opened well is patched; the database file itself keeps its own methods.
    if (code != SQLITE_OK || !(flags & SQLITE_OPEN_WAL) || !file->pMethods || !name)
        return code;
    State &s = state();
    QMutexLocker lock(&s.mutex);
    auto found = s.patched.find(file->pMethods);
    if (found == s.patched.end()) {
        auto copy = std::make_unique<sqlite3_io_methods>(*file->pMethods);
        copy->xWrite = watchedWrite;
        copy->xSync = watchedSync;
        copy->xClose = watchedClose;
        found = s.patched.emplace(file->pMethods, std::pair(std::move(copy), file->pMethods)).first;
    }
    file->pMethods = found->second.first.get();
    // The log exists by now, so its canonical path is not empty.
    s.logs.insert(file, QFileInfo(QString::fromUtf8(name)).canonicalFilePath());
    return code;
}

} // namespace

LogSyncWatch::LogSyncWatch()
{
    // The copy is made once per process; later instances register the same shim again.
    if (!engineDefault) {
        engineDefault = sqlite3_vfs_find(nullptr);
        shim = *engineDefault;
        shim.pNext = nullptr;
        shim.zName = "tickwell-log-sync-watch";
        shim.xOpen = watchedOpen;
    }
    State &s = state();
    {
        QMutexLocker lock(&s.mutex);
        s.watching = true;
        s.failing = false;
        s.unflushed.clear();
    }
    sqlite3_vfs_register(&shim, 1);
}

LogSyncWatch::~LogSyncWatch()
{
    sqlite3_vfs_unregister(&shim);
    // Registering the engine's file system again with the default flag makes new connections use
    // it.
    sqlite3_vfs_register(engineDefault, 1);
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.watching = false;
    s.failing = false;
}

bool LogSyncWatch::logHoldsUnflushedWrites(const QString &storePath) const
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    // The suffix goes on after the store's links are resolved, which gives the same key as the
    // open recorded. A path with no mark answers false.
    return s.unflushed.value(QFileInfo(storePath).canonicalFilePath() + QStringLiteral("-wal"));
}

void LogSyncWatch::failSyncs(bool failing, int systemError)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.failing = failing;
    s.systemError = systemError;
}
