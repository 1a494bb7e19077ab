#pragma once

#include "BackupIO.h"
#include "core/BackupServing.h"

// Reads the bytes of a backup file into a document: gzip is recognised by its first two bytes (never by
// the file name), the stamp chooses the reader, versions 5 to 8 are read as they are, version 4 and lower
// through the legacy reader.
namespace BackupDocumentReader {

// The most a compressed backup may unpack to; a larger one is refused without being held in memory.
inline constexpr qsizetype maximumDocumentSize = BackupServing::maximumDocumentSize;

// Throws GzipError (tooLarge beyond maximumDocumentSize), BackupDecodingError, or BackupRestoreError
// (unrecognizedFormat when the format is not exactly "tevra-backup", unsupportedVersion when the version
// is above 8). Nothing partial results.
BackupIO::Backup read(const QByteArray &fileBytes);

} // namespace BackupDocumentReader
