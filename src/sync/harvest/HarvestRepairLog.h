#pragma once

#include "HarvestRepairRetry.h"
#include "HarvestTimeEntry.h"
#include "HarvestTimeEntryWrite.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// The duplicate repair's journal in one folder shared by all profiles: "harvest-repairs.jsonl", an
// append-only log of every step (rotated into ".1"…".4" before it would pass `maxBytes`), and one
// pending file per unfinished repair, "harvest-repair-pending-<PROFILE>-<LOCAL>.json", holding its
// latest saved event. Every line and pending file is on disk (fsynced) when a call returns; files are
// mode 0600, the folder 0700. Without a folder (a store kept in memory) writers throw
// HarvestSyncError(repairLogUnavailable) and loading answers empty. Main thread only.
//
// Errors: HarvestSyncError, FileAccessError.
class HarvestRepairLog
{
public:
    // One step of one repair.
    struct Event {
        QDateTime timestamp;
        QUuid operationID;
        QUuid profileID;
        QUuid localID;
        QString phase;
        std::optional<qint64> survivorID;
        QList<HarvestTimeEntry> records;
        std::optional<HarvestTimeEntryWrite> localWrite;
        std::optional<QString> detail;
        std::optional<HarvestRepairRetry> retry;

        QJsonObject toJson(HarvestRepairDateForm form) const;
        // Compact, keys sorted at every level, no line feed.
        QByteArray logLine() const;
        QByteArray pendingFileBytes() const;
        // Strict on required keys and types; null reads as absent; unknown keys are ignored.
        // Throws JsonDecodingError.
        static Event fromPendingFile(const QByteArray &bytes);
        bool operator==(const Event &) const = default;
    };

    static constexpr qint64 defaultMaxBytes = 5242880;
    static constexpr int defaultArchiveCount = 4;
    static const QString logFileName;

    explicit HarvestRepairLog(std::optional<QString> directory, qint64 maxBytes = defaultMaxBytes,
                              int archiveCount = defaultArchiveCount);

    const std::optional<QString> &directory() const { return m_directory; }
    QString logPath() const;
    QString pendingPath(const QUuid &profileID, const QUuid &localID) const;

    void appendEvent(const Event &event) const;
    // Appends the event, then replaces the pending file of its profile and entry.
    void savePendingRepair(const Event &event) const;
    // Replaces the pending file of the event's profile and entry, without a journal line.
    void writePendingFile(const Event &event) const;
    // The profile's pending events, in listing order. A file that does not read is logged, renamed
    // to "<name>.corrupt" and skipped, so one damaged file cannot stop every later sync. A file this
    // log wrote or read before and that is unchanged since is not read again.
    QList<Event> loadPendingRepairs(const QUuid &profileID) const;
    // Appends the closing event, then deletes the pending file if there is one.
    void removePendingRepair(const Event &event) const;
    // Deletes the pending file of the profile and entry if there is one, without a journal line.
    void removePendingFile(const QUuid &profileID, const QUuid &localID) const;

private:
    // A file told apart from its replacement (every write renames a new file into place).
    struct FileStamp {
        qint64 device = 0;
        qint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const FileStamp &) const = default;
    };
    struct KnownFile {
        FileStamp stamp;
        Event event;
    };
    static std::optional<FileStamp> stampOf(const QString &path);
    void remember(const QString &path, const Event &event) const;

    const QString &requireDirectory() const;
    void ensureDirectory(const QString &path) const;
    void rotate() const;

    std::optional<QString> m_directory;
    qint64 m_maxBytes;
    int m_archiveCount;
    // The pending files as last written or read, so a sync decodes only the files that changed.
    mutable QHash<QString, KnownFile> m_known;
};
