// Feeds arbitrary bytes to the decoders of the own sync server's replies.
#include "platform/AppError.h"
#include "sync/server/ChangesResponse.h"
#include "sync/server/MeResponse.h"
#include "sync/server/PushResponse.h"
#include "sync/server/ServerDates.h"

#include <QLoggingCategory>
#include <cstddef>
#include <cstdint>

// One input goes through three reply decoders and then, as text, through two date readers; an
// AppError from a decoder is an accepted answer and the run goes on.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
        return true;
    }();
    (void)quiet;
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        ChangesResponse::decode(body);
    } catch (const AppError &) {
    }
    try {
        MeResponse::decode(body);
    } catch (const AppError &) {
    }
    try {
        PushResponse::decode(body);
    } catch (const AppError &) {
    }
    // Invalid UTF-8 becomes replacement characters, so the readers below always get a well-formed
    // string; nothing catches what they throw.
    const QString text = QString::fromUtf8(body);
    parseServerDate(text);
    normalizedDayString(text);
    return 0;
}
