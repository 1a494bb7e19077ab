// Feeds arbitrary bytes to the reader of duplicate-repair pending files. Only typed errors may come
// out; what it reads encodes back to an equal event, and its log line is one line.
#include "FuzzSupport.h"
#include "sync/harvest/HarvestRepairLog.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceLogs();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    decodeExpectingErrors([&] {
        const auto event = HarvestRepairLog::Event::fromPendingFile(bytes);
        if (!(HarvestRepairLog::Event::fromPendingFile(event.pendingFileBytes()) == event))
            std::abort();
        if (event.logLine().contains('\n'))
            std::abort();
    });
    return 0;
}
