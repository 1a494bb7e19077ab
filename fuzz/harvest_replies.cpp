// Feeds arbitrary bytes to the decoders of Harvest replies, its error-message reader and its
// Retry-After reader.
#include "platform/AppError.h"
#include "sync/harvest/HarvestAPI.h"
#include "sync/harvest/HarvestAccountsResponse.h"
#include "sync/harvest/HarvestProjectAssignmentsPage.h"
#include "sync/harvest/HarvestTimeEntriesPage.h"

#include <QLoggingCategory>
#include <cstddef>
#include <cstdint>

// The three page decoders may refuse the input with an AppError, and each has its own try block so
// that a refusal doesn't keep the bytes from the next one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A static initializer runs once per process, so later inputs skip setting the filter.
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
        return true;
    }();
    (void)quiet;
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        HarvestTimeEntriesPage::decode(body);
    } catch (const AppError &) {
    }
    try {
        HarvestProjectAssignmentsPage::decode(body);
    } catch (const AppError &) {
    }
    try {
        HarvestAccountsResponse::decode(body);
    } catch (const AppError &) {
    }
    // Outside any try block: these two must cope with whatever bytes come, without throwing.
    HarvestAPI::errorMessage(body);
    HarvestAPI::retryAfterSeconds(body);
    return 0;
}
