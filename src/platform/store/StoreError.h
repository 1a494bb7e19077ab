#pragma once

#include "platform/AppError.h"

// A store operation (open, fetch, count, save) that failed. The description names the operation
// and the engine's message, for the log; bound values never appear in it. A damaged, locked or
// read-only file and a full disk are told to the user in their words, whatever operation met them.
class StoreError : public AppError
{
public:
    // `engineCode` is SQLite's answer to the failed call, when there was one.
    explicit StoreError(const QString &description, int engineCode = 0);
    // A read the engine refused: in the user's words whatever the engine answered.
    static StoreError readFailure(const QString &description, int engineCode);
    // A write the engine refused: in the user's words whatever the engine answered. `systemError`
    // (errno) is the system's answer beneath the engine's, when there was one.
    static StoreError writeFailure(const QString &description, int engineCode, int systemError = 0);
    // A flush to the disk the system refused (`systemError` is its errno): in the same words as a
    // write the engine refused for the same cause.
    static StoreError flushFailure(const QString &description, int systemError);
    // The file was written by a newer schema version than this build reads.
    static StoreError newerSchema(const QString &description);

    // The engine found the file damaged (its "corrupt" and "not a database" answers): no retry
    // helps, and what it read before may not be all there is.
    bool isDamage() const { return m_isDamage; }
    // Another connection holds the file locked (the engine's "busy" and "locked" answers).
    bool isLocked() const { return m_isLocked; }
    // The disk (or the engine's bound on the file's size) left no room for the write.
    bool isDiskFull() const { return m_isDiskFull; }
    bool isNewerSchema() const { return m_isNewerSchema; }

protected:
    StoreError(const QString &description, int engineCode, const QString &key);

private:
    bool m_isDamage = false;
    bool m_isLocked = false;
    bool m_isDiskFull = false;
    bool m_isNewerSchema = false;
};

// A save was committed, but the system refused to flush it to the disk: the data are in the store
// and shown, yet may not be on the disk. Told in the words of the flush's cause; never as "not saved".
class UnflushedSaveError : public StoreError
{
public:
    explicit UnflushedSaveError(const StoreError &cause)
        : StoreError(cause)
    {
    }
};

// A save met an insert whose `id` is already stored (or inserted twice). The offending inserts
// were taken out of the context; nothing was written. The user is told an item is there already.
class DuplicateRecordIdError : public StoreError
{
public:
    DuplicateRecordIdError(const QString &recordType, int count);

    const QString &recordType() const { return m_recordType; }
    int count() const { return m_count; }

private:
    QString m_recordType;
    int m_count;
};
