// Feeds arbitrary bytes to the decoders of the own sync server's replies.
#include "FuzzSupport.h"
#include "sync/server/ChangesResponse.h"
#include "sync/server/MeResponse.h"
#include "sync/server/PushResponse.h"
#include "sync/server/ServerDates.h"

#include <cstddef>
#include <cstdint>

// All three decoders get the same whole input, each under its own guard, so bytes refused by one
// still reach the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceLogs();
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    decodeExpectingErrors([&] { ChangesResponse::decode(body); });
    decodeExpectingErrors([&] { MeResponse::decode(body); });
    decodeExpectingErrors([&] { PushResponse::decode(body); });
    // No guard here: an exception from either date reader ends the run as a finding.
    const QString text = QString::fromUtf8(body);
    parseServerDate(text);
    normalizedDayString(text);
    return 0;
}
