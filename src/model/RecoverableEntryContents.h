#pragma once

#include "platform/AppError.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

class StoredEntry;

// A snapshot of one time entry as JSON: dates as seconds since 2001-01-01 UTC, UUIDs in upper
// case, absent values left out.
struct RecoverableEntryContents {
    QString spentDate;
    std::optional<QDateTime> startedAt;
    std::optional<qint64> durationSeconds;
    std::optional<QString> notes;
    bool fromHome = false;
    std::optional<QUuid> projectID;
    std::optional<QUuid> taskID;
    std::optional<QString> projectName;
    std::optional<QString> taskName;
    QDateTime createdAt;
    QDateTime updatedAt;
    // Of a change the own server replaced: what the change altered of the values it started from,
    // among "times", "project", "task", "notes" and "fromHome". None for any other snapshot, and for
    // a change kept before what it altered was kept with it.
    std::optional<QStringList> changed;
    // Of a change the own server replaced in part: what else the change altered, which the server
    // held as sent. Empty for any other snapshot, and for a change kept before this was noted.
    QStringList held;
    // Of a change the own server replaced: whether it stopped a timer that was still going in the
    // values it started from. None for any other snapshot, and for a change kept by an earlier version,
    // which noted only a stop, or nothing.
    std::optional<bool> stoppedTimer;

    static RecoverableEntryContents initFromEntry(const StoredEntry &entry);

    QByteArray toJson() const;
    // Requires spentDate, fromHome, createdAt and updatedAt; other keys may be missing and unknown
    // keys are ignored. Throws RecoverableEntryDecodeError for anything else.
    static RecoverableEntryContents fromJson(const QByteArray &data);

    bool operator==(const RecoverableEntryContents &) const = default;
};

class RecoverableEntryDecodeError : public AppError
{
public:
    explicit RecoverableEntryDecodeError(const QString &reason);
};
