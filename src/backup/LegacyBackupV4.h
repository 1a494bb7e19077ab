#pragma once

#include "BackupIO.h"

#include <QJsonObject>

// Documents of version 4 and lower kept an entry's length in hours and its home flag as
// "workedFromHome". They are read with the current rules otherwise and converted to the current shape.
namespace LegacyBackupV4 {

// Throws BackupDecodingError as the current decoder does, and also when hours convert to more seconds
// than a 64-bit integer holds.
BackupIO::Backup decode(const QByteArray &json);
BackupIO::Backup decode(const QJsonObject &document);

// max(hours, 0) × 3600 rounded half away from zero; none when it does not fit 64 bits or is not finite.
std::optional<qint64> secondsFromHours(double hours);

} // namespace LegacyBackupV4
