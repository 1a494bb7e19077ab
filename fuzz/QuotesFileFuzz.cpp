// The quotes file reader on arbitrary bytes: quotes that obey the record's rules, or a QuoteCSVError.
#include "quotes/QuoteCSVError.h"
#include "quotes/QuotesFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        for (const Quote &quote : QuotesFile::parseQuotes(input)) {
            if (quote.text.isEmpty() || quote.text != quote.text.trimmed())
                std::abort();
            if (quote.author && (quote.author->isEmpty() || *quote.author != quote.author->trimmed()))
                std::abort();
        }
    } catch (const QuoteCSVError &) {
    }
    return 0;
}
