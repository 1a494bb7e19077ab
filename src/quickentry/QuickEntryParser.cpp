#include "QuickEntryParser.h"

#include "TimeTextParser.h"
#include "text/CharacterText.h"
#include "text/PatternCapture.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// A time token: one or two digits with optional ":mm" or ".mm" and an optional meridiem ("9am",
// "9 p.m."), three or four digits, or "now".
#define TIME_TOKEN R"(([0-9]{1,2}(?:[:.][0-9]{2})?(?:\s*(?:[ap]\.m\.|[ap]m))?|[0-9]{3,4}|now))"
#define RANGE_SEPARATOR "\\s*(?:-|\\x{2013}|\\x{2014}|to)\\s*"
#define HOURS_UNIT R"((?:hours|hour|h))"
#define MINUTES_UNIT R"((?:minutes|minute|mins|min|m))"
// A length with its unit: decimal hours ("1.5h", "1,5 hours"), hours with optional minutes ("2h",
// "2 hours", "1h30", "1 hour 30 min"), minutes ("45m", "90 min", "45 mins").
#define AMOUNT_UNITS                                                                                       \
    R"([0-9]+[.,][0-9]{1,2}\s*)" HOURS_UNIT R"(|[0-9]+\s*)" HOURS_UNIT R"((?:\s*[0-9]{1,2}(?:\s*)" MINUTES_UNIT \
    R"()?)?|[0-9]+\s*)" MINUTES_UNIT
// A length of time after a start: also bare minutes ("90") and hours and minutes ("1:30").
#define AMOUNT "(" AMOUNT_UNITS R"(|[0-9]+:[0-9]{2}|[0-9]+)" ")"
// The same with its unit written out, so that a bare number stays a clock time.
#define AMOUNT_WITH_UNIT "(" AMOUNT_UNITS ")"

const QRegularExpression &durationPattern()
{
    static const QRegularExpression expression =
        unicodeRegularExpression(QStringLiteral(R"((?i)\b)" TIME_TOKEN R"(\s*\+\s*)" AMOUNT R"(\b)"));
    return expression;
}

// "now-0:30", "now - 45m": the length just spent, as "now+30" is the one ahead. A bare number
// stays a clock time ("now-17" runs to 17:00).
const QRegularExpression &lengthBeforeNowPattern()
{
    static const QRegularExpression expression = unicodeRegularExpression(
        QStringLiteral(R"((?i)\bnow\s*-\s*()" AMOUNT_UNITS R"(|[0-9]+:[0-9]{2})(?!\w))"));
    return expression;
}

// A length alone ("website design 1h"): the time just spent, up to now.
const QRegularExpression &lengthUpToNowPattern()
{
    static const QRegularExpression expression =
        unicodeRegularExpression(QStringLiteral(R"((?i)(?:^|\s))" AMOUNT_WITH_UNIT R"((?!\w))"));
    return expression;
}

// Something written as a length that the patterns above do not read ("1h60", "2.5 min"): never a
// start, so the line is refused rather than starting a timer now.
const QRegularExpression &unreadLengthPattern()
{
    static const QRegularExpression expression = unicodeRegularExpression(QStringLiteral(
        R"((?i)(?:^|\s|\+)[0-9]+(?:[.,:][0-9]+)?\s*)" HOURS_UNIT R"((?:\s*[0-9]+(?:\s*)" MINUTES_UNIT R"()?)?(?!\w)|)"
        R"((?:^|\s|\+)[0-9]+[.,:][0-9]+\s*)" MINUTES_UNIT R"((?!\w))"));
    return expression;
}

// The end side may close with a dotted meridiem, after which no word boundary follows; "not
// followed by a word character" is a word boundary for every other ending.
const QRegularExpression &rangePattern()
{
    static const QRegularExpression expression =
        unicodeRegularExpression(QStringLiteral(R"((?i)\b)" TIME_TOKEN RANGE_SEPARATOR TIME_TOKEN R"((?!\w))"));
    return expression;
}

const QRegularExpression &openRangePattern()
{
    static const QRegularExpression expression =
        unicodeRegularExpression(QStringLiteral(R"((?i)\b)" TIME_TOKEN RANGE_SEPARATOR "$"));
    return expression;
}

const QRegularExpression &singleTimePattern()
{
    static const QRegularExpression expression =
        unicodeRegularExpression(QStringLiteral(R"((?i)(?:^|\s))" TIME_TOKEN R"(\s*$)"));
    return expression;
}

// Hours that a bare number after them completes ("1h 30", "2 hours 15", "9+2h 30", "1.5h 30"):
// that number belongs to the length (read or refused with it), never a clock start.
const QRegularExpression &hoursBeforePattern()
{
    static const QRegularExpression expression = unicodeRegularExpression(
        QStringLiteral(R"((?i)(?:^|\s|\+)[0-9]+(?:[.,:][0-9]+)?\s*)" HOURS_UNIT R"(\s*$)"));
    return expression;
}

// A clock time that names itself as one ("14:00", "9.30", "5pm"), wherever it stands.
const QRegularExpression &clockTimePattern()
{
    static const QRegularExpression expression = unicodeRegularExpression(
        QStringLiteral(R"((?i)\b[0-9]{1,2}(?:[:.][0-9]{2}(?!\w)|\s*(?:[ap]\.m\.|[ap]m)(?!\w)))"));
    return expression;
}

#undef TIME_TOKEN
#undef RANGE_SEPARATOR
#undef HOURS_UNIT
#undef MINUTES_UNIT
#undef AMOUNT_UNITS
#undef AMOUNT
#undef AMOUNT_WITH_UNIT

// Seconds of an amount the patterns above matched, to the minute; none when it does not fit or
// its minutes after hours are 60 or more.
std::optional<qint64> amountSeconds(QStringView amount)
{
    static const QRegularExpression parts = unicodeRegularExpression(QStringLiteral(
        R"((?i)^([0-9]+)(?:[.,]([0-9]{1,2}))?\s*(?:(hours|hour|h)\s*(?:([0-9]{1,2})\s*(?:minutes|minute|mins|min|m)?)?)"
        R"(|:([0-9]{2})|minutes|minute|mins|min|m)?$)"));
    const QRegularExpressionMatch match = parts.match(amount);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 count = match.capturedView(1).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const bool hours = match.hasCaptured(3) || match.hasCaptured(5);
    // A fraction is read only of hours: "1.5h" is 1 h 30, "0.1 hours" 6 min.
    qint64 fractionMinutes = 0;
    if (match.hasCaptured(2)) {
        if (!match.hasCaptured(3) || match.hasCaptured(4))
            return std::nullopt;
        const QStringView digits = match.capturedView(2);
        const qint64 scale = digits.size() == 1 ? 10 : 100;
        fractionMinutes = (digits.toLongLong() * 60 * 2 + scale) / (2 * scale);
    }
    const qint64 minutes =
        match.hasCaptured(4) ? match.capturedView(4).toLongLong()
                             : (match.hasCaptured(5) ? match.capturedView(5).toLongLong() : 0);
    if (minutes >= 60)
        return std::nullopt;
    qint64 seconds = 0;
    if (__builtin_mul_overflow(count, hours ? 3600 : 60, &seconds) || seconds > TimeTextParser::maximumOffsetSeconds)
        return std::nullopt;
    return seconds + (fractionMinutes + minutes) * 60;
}

QString trimmedOfSpacesAndTabs(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (first < last && blank(text.at(first)))
        ++first;
    while (last > first && blank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first).toString();
}

QuickEntryParser::TimePart timePart(const QString &text, const QRegularExpressionMatch &match,
                                    std::optional<QDateTime> start, std::optional<QDateTime> end)
{
    const qsizetype from = match.capturedStart(0);
    const qsizetype to = match.capturedEnd(0);
    QuickEntryParser::TimePart part;
    part.start = std::move(start);
    part.end = std::move(end);
    QString remaining = text.left(from);
    remaining.append(QStringView(text).mid(to));
    part.remainingText = trimmedOfSpacesAndTabs(remaining);
    part.matchedText = match.captured(0);
    return part;
}

bool isNow(const QString &token)
{
    return token.trimmed().compare(u"now", Qt::CaseInsensitive) == 0;
}

bool isBareNumber(QStringView token)
{
    return !token.isEmpty()
        && std::all_of(token.begin(), token.end(), [](QChar c) { return c.isDigit(); });
}

bool isWordCharacter(QStringView character)
{
    char32_t first = character.at(0).unicode();
    if (character.at(0).isHighSurrogate() && character.size() > 1 && character.at(1).isLowSurrogate())
        first = QChar::surrogateToUcs4(character.at(0), character.at(1));
    return QChar::isLetterOrNumber(first);
}

void appendToken(QList<QuickEntryParser::Token> &tokens, QStringView word)
{
    if (!word.isEmpty())
        tokens.append({CharacterText::canonical(word.toString().toLower())});
}

} // namespace

namespace QuickEntryParser {

std::optional<TimePart> extractTimeRange(const QString &text, const QDateTime &now)
{
    if (const QRegularExpressionMatch match = durationPattern().match(text); match.hasMatch()) {
        const auto start = resolveTimeText(match.captured(1), now);
        const auto seconds = amountSeconds(match.capturedView(2));
        if (start && seconds) {
            TimePart part = timePart(text, match, start, start->addSecs(*seconds));
            part.startIsInstant = part.endIsInstant = isNow(match.captured(1));
            part.durationSeconds = seconds;
            return part;
        }
    }

    if (const QRegularExpressionMatch match = lengthBeforeNowPattern().match(text); match.hasMatch()) {
        if (const auto seconds = amountSeconds(match.capturedView(1))) {
            TimePart part = timePart(text, match, now.addSecs(-*seconds), now);
            part.startIsInstant = part.endIsInstant = true;
            return part;
        }
    }

    if (const QRegularExpressionMatch match = rangePattern().match(text); match.hasMatch()) {
        const auto start = resolveTimeText(match.captured(1), now);
        const auto end = resolveTimeText(match.captured(2), now);
        if (!start && !end)
            return std::nullopt;
        TimePart part = timePart(text, match, start, end);
        part.recognized = start && end;
        part.startIsInstant = isNow(match.captured(1));
        part.endIsInstant = isNow(match.captured(2));
        return part;
    }

    for (const QRegularExpression *pattern : {&openRangePattern(), &singleTimePattern()}) {
        if (const QRegularExpressionMatch match = pattern->match(text); match.hasMatch()) {
            if (pattern == &singleTimePattern() && isBareNumber(match.capturedView(1))
                && hoursBeforePattern().match(QStringView(text).left(match.capturedStart(1))).hasMatch())
                break;
            const auto start = resolveTimeText(match.captured(1), now);
            if (!start)
                return std::nullopt;
            TimePart part = timePart(text, match, start, std::nullopt);
            part.startIsInstant = isNow(match.captured(1));
            return part;
        }
    }

    if (const QRegularExpressionMatch match = lengthUpToNowPattern().match(text); match.hasMatch()) {
        if (const auto seconds = amountSeconds(match.capturedView(1))) {
            TimePart part = timePart(text, match, now.addSecs(-*seconds), now);
            // "14:00 for 45m": the clock time typed would be passed over, so neither is read. The
            // length stays with the words, so no later step reads it without the clock time.
            if (clockTimePattern().match(part.remainingText).hasMatch()) {
                part.start.reset();
                part.end.reset();
                part.recognized = false;
                part.remainingText = trimmedOfSpacesAndTabs(text);
                part.matchedText.clear();
                return part;
            }
            part.startIsInstant = part.endIsInstant = true;
            return part;
        }
    }

    if (const QRegularExpressionMatch match = unreadLengthPattern().match(text); match.hasMatch()) {
        TimePart part = timePart(text, match, std::nullopt, std::nullopt);
        part.recognized = false;
        return part;
    }
    return std::nullopt;
}

QList<Token> tokenize(const QString &text)
{
    QList<Token> tokens;
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        qsizetype start = -1;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            const bool word = i < text.size() && text.at(i).isLetterOrNumber();
            if (word && start < 0)
                start = i;
            else if (!word && start >= 0) {
                tokens.append({QStringView(text).mid(start, i - start).toString().toLower()});
                start = -1;
            }
        }
        return tokens;
    }

    qsizetype start = -1;
    qsizetype position = 0;
    for (const QStringView character : CharacterText::characters(text)) {
        const bool word = isWordCharacter(character);
        if (word && start < 0)
            start = position;
        else if (!word && start >= 0) {
            appendToken(tokens, QStringView(text).mid(start, position - start));
            start = -1;
        }
        position += character.size();
    }
    if (start >= 0)
        appendToken(tokens, QStringView(text).mid(start));
    return tokens;
}

Input parse(const QString &text, const QDateTime &now, const QString &pendingDetail)
{
    Input input;
    const qsizetype notesMark = text.indexOf(u"//");
    QString mainPart = notesMark < 0 ? text : text.left(notesMark);
    if (notesMark >= 0) {
        const QString notes = text.mid(notesMark + 2).trimmed();
        if (!notes.isEmpty())
            input.result.notes = notes;
    }
    mainPart = mainPart.trimmed();

    QString words = mainPart;
    const auto part = extractTimeRange(mainPart, now);
    if (part) {
        input.result.start = part->start;
        input.result.end = part->end;
        input.result.timeRecognized = part->recognized;
        input.result.startIsInstant = part->startIsInstant;
        input.result.endIsInstant = part->endIsInstant;
        input.result.durationSeconds = part->durationSeconds;
        input.timeText = part->matchedText.trimmed();
        words = part->remainingText;
    }

    if (!pendingDetail.isEmpty()) {
        const Input detail = parse(pendingDetail, now, QString());
        if (!part) {
            input.result.start = detail.result.start;
            input.result.end = detail.result.end;
            input.result.timeRecognized = detail.result.timeRecognized;
            input.result.startIsInstant = detail.result.startIsInstant;
            input.result.endIsInstant = detail.result.endIsInstant;
            input.result.durationSeconds = detail.result.durationSeconds;
            input.timeText = detail.timeText;
        }
        if (notesMark < 0)
            input.result.notes = detail.result.notes;
    }

    input.wordsText = words.trimmed();
    input.tokens = tokenize(words);
    input.result.startsInFuture = input.result.start && !input.result.end && *input.result.start > now;
    return input;
}

QString Input::detailText() const
{
    return joinLine(QString(), timeText, result.notes);
}

QString joinLine(const QString &words, const std::optional<QString> &timeText, const std::optional<QString> &notes)
{
    QStringList parts;
    if (!words.isEmpty())
        parts.append(words);
    if (timeText && !timeText->isEmpty())
        parts.append(*timeText);
    if (notes)
        parts.append(QStringLiteral("// ") + *notes);
    return parts.join(u' ');
}

QString unreadWords(const QString &words, const std::function<bool(const QString &token)> &read)
{
    static const QRegularExpression space = unicodeRegularExpression(QStringLiteral("\\s+"));
    QStringList kept;
    for (const QString &piece : words.split(space, Qt::SkipEmptyParts)) {
        const QList<Token> tokens = tokenize(piece);
        const bool taken = !tokens.isEmpty() && std::all_of(tokens.begin(), tokens.end(), [&read](const Token &token) {
            return read(token.normalized);
        });
        if (!taken)
            kept.append(piece);
    }
    return kept.join(u' ');
}

} // namespace QuickEntryParser
