#pragma once

#include <QString>
#include <cerrno>

// The engine's writes and syncs of write-ahead logs, watched while an instance lives: whether a log
// holds writes no sync flushed to the disk yet (what a power loss takes), and syncs failed on demand
// as a disk that cannot flush fails them. Only connections opened while it lives are watched. One
// instance at a time.
class LogSyncWatch
{
public:
    LogSyncWatch();
    ~LogSyncWatch();
    LogSyncWatch(const LogSyncWatch &) = delete;
    LogSyncWatch &operator=(const LogSyncWatch &) = delete;

    // True when the log beside the store at `storePath` was written since its last sync.
    bool logHoldsUnflushedWrites(const QString &storePath) const;
    // From now on every sync of a watched log fails, nothing flushed, the system answering
    // `systemError` (an errno).
    void failSyncs(bool failing, int systemError = EIO);
};
