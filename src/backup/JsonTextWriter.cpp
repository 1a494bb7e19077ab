/*
 * Builds indented JSON text directly in one growing byte buffer, without a document tree in
 * between. Each value first goes through beforeValue, which uses a stack with one "still empty"
 * flag per open container to decide on comma, line break and indentation. A key writes its own
 * separator and then sets a flag, so that its value follows on the same line. Callers must pair
 * each begin with its end and each key with one value, as nothing here checks the nesting; take
 * hands over the text and resets the writer.
 */
#include "JsonTextWriter.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(qint64 days, qint64 &year, int &month, int &day)
{
    days += 719468;
    // Division truncates towards zero, so negative days are shifted first to round down: day -1
    // gives era -1, not 0.
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 dayOfEra = days - era * 146097;
    // Years are counted from March here, which puts the leap day at the end. Day 0 becomes 719468:
    // era 4, day 135080 of the era, year 369, day 306 of that year, month index 10, hence 1
    // January.
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 monthIndex = (5 * dayOfYear + 2) / 153;
    day = int(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = int(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    // January and February belong to the next calendar year: 369 + 4 * 400 + 1 = 1970.
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// Writes `value` (not negative) as decimal digits, at least `width` of them, at `out`; returns the end.
char *putDigits(char *out, quint64 value, int width)
{
    // The largest quint64 has 20 digits, so 24 bytes are enough. Digits are produced lowest first
    // and copied out in reverse.
    char buffer[24];
    int length = 0;
    do {
        buffer[length++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = length; i < width; ++i)
        *out++ = '0';
    while (length > 0)
        *out++ = buffer[--length];
    return out;
}

// Writes exactly `digits` upper-case digits, highest first, with leading zeros: 0x1F with 4 digits
// gives "001F". Higher bits are dropped.
char *putHex(char *out, quint64 value, int digits)
{
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        *out++ = hexDigits[(value >> shift) & 0xF];
    return out;
}

// Rounds down where plain division rounds towards zero, so that times before 1970 land in the
// right second and day: -1500 by 1000 gives -2, not -1.
qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

bool needsEscape(unsigned char byte)
{
    // Bytes from 0x80 up pass unescaped, so multi-byte UTF-8 characters are written as they are.
    return byte < 0x20 || byte == '"' || byte == '\\';
}

} // namespace

void JsonTextWriter::reserve(qsizetype bytes)
{
    if (bytes > m_out.size())
        m_out.resize(bytes);
}

// Makes room without claiming it: the caller writes there and then advances m_used. The pointer is
// good only until the next call, which may reallocate. Doubling keeps the number of copies low; an
// empty buffer asked for 1 byte grows to 4097.
char *JsonTextWriter::space(qsizetype bytes)
{
    if (m_used + bytes > m_out.size())
        m_out.resize(std::max(m_out.size() * 2, m_used + bytes + 4096));
    return m_out.data() + m_used;
}

void JsonTextWriter::put(char c)
{
    *space(1) = c;
    ++m_used;
}

void JsonTextWriter::put(const char *text, qsizetype length)
{
    std::memcpy(space(length), text, std::size_t(length));
    m_used += length;
}

void JsonTextWriter::put(const char *text)
{
    put(text, qsizetype(std::strlen(text)));
}

void JsonTextWriter::newline()
{
    const qsizetype indent = qsizetype(m_empty.size()) * 2;
    char *out = space(indent + 1);
    *out = '\n';
    std::memset(out + 1, ' ', std::size_t(indent));
    m_used += indent + 1;
}

void JsonTextWriter::beforeValue()
{
    // The key has already written the separator for this value, so the flag is used up and nothing
    // is added.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // The outermost value stands in no container and gets neither comma nor line break.
    if (m_empty.empty())
        return;
    if (!m_empty.back())
        put(',');
    m_empty.back() = false;
    newline();
}

void JsonTextWriter::open(char bracket)
{
    beforeValue();
    put(bracket);
    // Pushed only after the bracket is written, so the bracket is placed at the parent's depth and
    // the contents one level deeper.
    m_empty.push_back(true);
}

void JsonTextWriter::close(char bracket)
{
    const bool wasEmpty = m_empty.back();
    // Popping before the line break puts the closing bracket at the parent's indentation. An empty
    // container skips the break and is written as "{}" or "[]". A container must be open here.
    m_empty.pop_back();
    if (!wasEmpty)
        newline();
    put(bracket);
}

void JsonTextWriter::beginObject()
{
    open('{');
}

void JsonTextWriter::endObject()
{
    close('}');
}

void JsonTextWriter::beginArray()
{
    open('[');
}

void JsonTextWriter::endArray()
{
    close(']');
}

void JsonTextWriter::key(const char *name)
{
    beforeValue();
    put('"');
    // The name is written without escaping, so it must hold no quotes, backslashes or control
    // characters.
    put(name);
    put("\" : ");
    m_afterKey = true;
}

void JsonTextWriter::string(const QString &value)
{
    beforeValue();
    const QByteArray utf8 = value.toUtf8();
    const char *text = utf8.constData();
    const qsizetype length = utf8.size();
    put('"');
    // Unescaped bytes are copied in whole runs. For a"b the run "a" is written, then the escaped
    // quote, and the last run "b" after the loop.
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!needsEscape(byte))
            continue;
        put(text + runStart, i - runStart);
        runStart = i + 1;
        switch (byte) {
        case '"':
            put("\\\"");
            break;
        case '\\':
            put("\\\\");
            break;
        case '\n':
            put("\\n");
            break;
        case '\r':
            put("\\r");
            break;
        case '\t':
            put("\\t");
            break;
        case '\b':
            put("\\b");
            break;
        case '\f':
            put("\\f");
            break;
        default: {
            const char escape[6] = {'\\', 'u', '0', '0', hexDigits[byte >> 4], hexDigits[byte & 0xF]};
            put(escape, 6);
        }
        }
    }
    put(text + runStart, length - runStart);
    put('"');
}

void JsonTextWriter::integer(qint64 value)
{
    beforeValue();
    char buffer[24];
    char *end = buffer;
    if (value < 0)
        *end++ = '-';
    // The magnitude of the lowest value does not fit qint64, so negate in unsigned arithmetic.
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    end = putDigits(end, magnitude, 1);
    put(buffer, end - buffer);
}

void JsonTextWriter::boolean(bool value)
{
    beforeValue();
    put(value ? "true" : "false");
}

void JsonTextWriter::id(const QUuid &value)
{
    beforeValue();
    // Exactly 32 hex digits, 4 hyphens and 2 quotes.
    char buffer[38];
    char *out = buffer;
    *out++ = '"';
    out = putHex(out, value.data1, 8);
    *out++ = '-';
    out = putHex(out, value.data2, 4);
    *out++ = '-';
    out = putHex(out, value.data3, 4);
    *out++ = '-';
    out = putHex(out, quint64(value.data4[0]) << 8 | value.data4[1], 4);
    *out++ = '-';
    for (int i = 2; i < 8; ++i)
        out = putHex(out, value.data4[i], 2);
    *out++ = '"';
    put(buffer, out - buffer);
}

void JsonTextWriter::date(const QDateTime &value)
{
    beforeValue();
    // The fraction of a second is dropped: 09:05:00.750 is written as 09:05:00.
    const qint64 seconds = floorDiv(value.toMSecsSinceEpoch(), 1000);
    const qint64 days = floorDiv(seconds, 86400);
    // Since days was rounded down, this lies between 0 and 86399 for early dates too. For example,
    // 32700 is written as 09:05:00.
    const qint64 secondOfDay = seconds - days * 86400;
    qint64 year = 0;
    int month = 0;
    int day = 0;
    civilFromDays(days, year, month, day);
    char buffer[40];
    char *out = buffer;
    *out++ = '"';
    if (year < 0)
        *out++ = '-';
    // Counting from the epoch gives UTC whatever the value's time zone, hence the closing Z. Years
    // are padded to four digits.
    out = putDigits(out, quint64(year < 0 ? -year : year), 4);
    *out++ = '-';
    out = putDigits(out, quint64(month), 2);
    *out++ = '-';
    out = putDigits(out, quint64(day), 2);
    *out++ = 'T';
    out = putDigits(out, quint64(secondOfDay / 3600), 2);
    *out++ = ':';
    out = putDigits(out, quint64(secondOfDay / 60 % 60), 2);
    *out++ = ':';
    out = putDigits(out, quint64(secondOfDay % 60), 2);
    *out++ = 'Z';
    *out++ = '"';
    put(buffer, out - buffer);
}

void JsonTextWriter::field(const char *name, const QString &value)
{
    key(name);
    string(value);
}

void JsonTextWriter::field(const char *name, qint64 value)
{
    key(name);
    integer(value);
}

void JsonTextWriter::field(const char *name, bool value)
{
    key(name);
    boolean(value);
}

void JsonTextWriter::field(const char *name, const QUuid &value)
{
    key(name);
    id(value);
}

void JsonTextWriter::field(const char *name, const QDateTime &value)
{
    key(name);
    date(value);
}

QByteArray JsonTextWriter::take()
{
    m_empty.clear();
    m_afterKey = false;
    // Cuts off the spare room, and must come before m_used is reset. Containers still open are not
    // closed.
    m_out.resize(m_used);
    m_used = 0;
    return std::move(m_out);
}
