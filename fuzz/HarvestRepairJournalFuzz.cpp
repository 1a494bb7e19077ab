// Feeds arbitrary bytes to the reader of duplicate-repair pending files. Only typed errors may come
// out; what it reads encodes back to an event that reads again, equal, and its log line is one
// line of whole JSON. Seeds: tests/sync/harvest/fixtures/repair-pending-*.json.
#include "FuzzSupport.h"
#include "sync/harvest/HarvestRepairLog.h"

#include <QJsonDocument>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceLogs();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    std::optional<HarvestRepairLog::Event> event;
    decodeExpectingErrors([&] { event = HarvestRepairLog::Event::fromPendingFile(bytes); });
    if (!event)
        return 0;
    // From here on an error is a finding too: what was read must survive its own encoding.
    if (!(HarvestRepairLog::Event::fromPendingFile(event->pendingFileBytes()) == *event))
        std::abort();
    const QByteArray line = event->logLine();
    if (line.contains('\n') || !QJsonDocument::fromJson(line).isObject())
        std::abort();
    return 0;
}
