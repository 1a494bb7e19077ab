// Gzip reader on arbitrary bytes: it must either return data whose re-compression round-trips, or
// throw GzipError; never crash, hang or read out of bounds.
#include "backup/Gzip.h"
#include "backup/GzipError.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Far beyond any input the fuzzer builds, well within its memory limit.
constexpr qsizetype maximumSize = 64 * 1024 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const QByteArray inflated = Gzip::decompress(input, maximumSize);
        if (Gzip::decompress(Gzip::compress(inflated), maximumSize) != inflated)
            std::abort();
    } catch (const GzipError &) {
    }
    return 0;
}
