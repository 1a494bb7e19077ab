#pragma once

#include <QDateTime>
#include <QString>

// The file name of an automatic backup or safety copy: "backup.filename.automatic" filled with the name,
// the day key of the date, its local time of day as "HHmmss" and the version. Two backups with the same
// name in the same second share a file name; the later one replaces the earlier. In the hour the
// clocks go back, lived twice, the second pass's time of day carries its UTC offset ("021005+0100").
QString automaticBackupFileName(const QString &name, const QDateTime &date, qint64 version);
