// Feeds arbitrary bytes to the decoders of Harvest replies, its error-message reader and its
// Retry-After reader.
#include "FuzzSupport.h"
#include "sync/harvest/HarvestAPI.h"
#include "sync/harvest/HarvestAccountsResponse.h"
#include "sync/harvest/HarvestProjectAssignmentsPage.h"
#include "sync/harvest/HarvestTimeEntriesPage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceLogs();
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    decodeExpectingErrors([&] { HarvestTimeEntriesPage::decode(body); });
    decodeExpectingErrors([&] { HarvestProjectAssignmentsPage::decode(body); });
    decodeExpectingErrors([&] { HarvestAccountsResponse::decode(body); });
    HarvestAPI::errorMessage(body);
    HarvestAPI::retryAfterSeconds(body);
    return 0;
}
