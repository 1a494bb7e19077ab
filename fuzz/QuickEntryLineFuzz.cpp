// Feeds arbitrary text to the quick-entry line parser, the time text parser and the fuzzy matcher.
// Input: 2 bytes choose "now" (minutes after a day of a daylight-saving change), then the line; a
// byte 0x01 splits off the pending detail.
#include "quickentry/QuickEntryParser.h"
#include "quickentry/TimeTextParser.h"
#include "text/FuzzyMatch.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2 || size > 4096)
        return 0;
    const int minutes = (data[0] << 8 | data[1]) % (3 * 24 * 60);
    const QDateTime now = QDateTime(QDate(2024, 3, 30), QTime(0, 0), Qt::UTC).addSecs(minutes * 60 + 42);

    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const qsizetype split = bytes.indexOf('\x01');
    const QString line = QString::fromUtf8(split < 0 ? bytes : bytes.left(split));
    const QString pending = split < 0 ? QString() : QString::fromUtf8(bytes.mid(split + 1));

    const QuickEntryParser::Input input = QuickEntryParser::parse(line, now, pending);
    for (const QuickEntryParser::Token &token : input.tokens)
        check(!token.normalized.isEmpty());
    if (input.result.startsInFuture)
        check(input.result.start && !input.result.end && *input.result.start > now);
    if (input.result.start)
        check(input.result.start->isValid());
    if (input.result.end)
        check(input.result.end->isValid());
    if (input.result.notes)
        check(!input.result.notes->isEmpty());

    // The detail set aside and parsed back keeps the times.
    const QuickEntryParser::Input restored = QuickEntryParser::parse(QString(), now, input.detailText());
    if (pending.isEmpty() && input.timeText) {
        check(restored.result.start == input.result.start);
        check(restored.result.end == input.result.end);
    }

    const ParsedTime parsed = parseTimeText(line, now, true);
    check(parsed.recognized == parsed.date.has_value());
    check(!parsed.echo.isEmpty() || line.trimmed().isEmpty());

    (void)QuickEntryParser::tokenize(pending);
    (void)fuzzyMatchScore(line, pending);
    (void)fuzzyMatchScore(pending, line);
    return 0;
}
