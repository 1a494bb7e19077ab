// Feeds arbitrary bytes to the decoders of Harvest replies, its error-message reader and its
// Retry-After reader, and reads the dates of every decoded time entry as a pull would.
#include "FuzzSupport.h"
#include "sync/harvest/HarvestAPI.h"
#include "sync/harvest/HarvestAccountsResponse.h"
#include "sync/harvest/HarvestProjectAssignmentsPage.h"
#include "sync/harvest/HarvestReconciliationDates.h"
#include "sync/harvest/HarvestTimeEntriesPage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceLogs();
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    decodeExpectingErrors([&] {
        static const QTimeZone zones[] = {QTimeZone("Europe/Berlin"), QTimeZone("America/New_York")};
        for (const auto &entry : HarvestTimeEntriesPage::decode(body).timeEntries) {
            for (const auto &zone : zones) {
                decodeExpectingErrors([&] { HarvestReconciliationDates::validatedDay(entry, zone); });
                HarvestReconciliationDates::clockTime(entry.spentDate, entry.startedTime, zone);
                HarvestReconciliationDates::clockTimeNextDay(entry.spentDate, entry.endedTime, zone);
            }
        }
    });
    decodeExpectingErrors([&] { HarvestProjectAssignmentsPage::decode(body); });
    decodeExpectingErrors([&] { HarvestAccountsResponse::decode(body); });
    HarvestAPI::errorMessage(body);
    HarvestAPI::retryAfterSeconds(body);
    return 0;
}
