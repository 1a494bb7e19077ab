// The backup document reader on arbitrary bytes (plain or gzip): either a document that encodes and
// reads back equal, or a typed error; never a crash or an unhandled exception.
#include "backup/BackupDecodingError.h"
#include "backup/BackupDocumentReader.h"
#include "backup/BackupIO.h"
#include "backup/BackupRestoreError.h"
#include "backup/GzipError.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const BackupIO::Backup backup = BackupDocumentReader::read(input);
        if (backup.version >= 5) {
            // Whatever was read must survive a write and a second read unchanged.
            const QByteArray encoded = BackupIO::encoder().encode(backup);
            if (BackupIO::decoder().decodeBackup(encoded) != backup)
                std::abort();
        }
    } catch (const BackupDecodingError &) {
    } catch (const BackupRestoreError &) {
    } catch (const GzipError &) {
    }
    return 0;
}
