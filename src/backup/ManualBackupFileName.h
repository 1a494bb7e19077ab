#pragma once

#include <QDateTime>
#include <QString>

// The name a manual export proposes: "backup.filename.manual" filled with the display name, the day
// key of `date`, the version and the profile's name, so two profiles exported on one day get two
// names. Characters that a file name, here or on the disks backups are carried to, cannot hold
// (path separators, `:*?"<>|`, control characters) become spaces, and runs of spaces one.
QString manualBackupFileName(const QString &displayName, const QString &profileName, const QDateTime &date,
                             qint64 version);
