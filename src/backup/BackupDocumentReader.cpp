/*
 * Unpacks the bytes if needed, parses them and lets the stamp's version pick the decoder.
 */
#include "BackupDocumentReader.h"

#include "BackupFieldReader.h"
#include "BackupRestoreError.h"
#include "Gzip.h"
#include "LegacyBackupV4.h"

namespace BackupDocumentReader {

BackupIO::Backup read(const QByteArray &fileBytes)
{
    const QByteArray json = Gzip::isGzip(fileBytes) ? Gzip::decompress(fileBytes, maximumDocumentSize) : fileBytes;
    const QJsonObject document = BackupFieldReader::parseDocument(json);
    // The stamp is decoded by itself first, so a foreign or newer document is refused as such
    // before its other content is decoded.
    const BackupIO::Stamp stamp = BackupIO::decoder().decodeStamp(document);
    // The format is tested before the version.
    if (stamp.format != QLatin1String(BackupIO::formatName))
        throw BackupRestoreError::unrecognizedFormat();
    // Version 8 passes this test and 9 is refused.
    if (stamp.version > BackupIO::currentVersion)
        throw BackupRestoreError::unsupportedVersion(stamp.version, BackupIO::currentVersion);
    if (stamp.version >= 5)
        return BackupIO::decoder().decodeBackup(document);
    return LegacyBackupV4::decode(document);
}

} // namespace BackupDocumentReader
