#include "JsonTextWriter.h"

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(qint64 days, qint64 &year, int &month, int &day)
{
    days += 719468;
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 dayOfEra = days - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 monthIndex = (5 * dayOfYear + 2) / 153;
    day = int(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = int(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

void appendDigits(QByteArray &out, qint64 value, int width)
{
    char buffer[24];
    int length = 0;
    do {
        buffer[length++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = length; i < width; ++i)
        out.append('0');
    while (length > 0)
        out.append(buffer[--length]);
}

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

void JsonTextWriter::newline()
{
    m_out.append('\n');
    m_out.append(qsizetype(m_empty.size()) * 2, ' ');
}

void JsonTextWriter::beforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_empty.empty())
        return;
    if (!m_empty.back())
        m_out.append(',');
    m_empty.back() = false;
    newline();
}

void JsonTextWriter::open(char bracket)
{
    beforeValue();
    m_out.append(bracket);
    m_empty.push_back(true);
}

void JsonTextWriter::close(char bracket)
{
    const bool wasEmpty = m_empty.back();
    m_empty.pop_back();
    if (!wasEmpty)
        newline();
    m_out.append(bracket);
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
    m_out.append('"');
    m_out.append(name);
    m_out.append("\" : ");
    m_afterKey = true;
}

void JsonTextWriter::string(const QString &value)
{
    beforeValue();
    const QByteArray utf8 = value.toUtf8();
    m_out.append('"');
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case '"':
            m_out.append("\\\"");
            break;
        case '\\':
            m_out.append("\\\\");
            break;
        case '\n':
            m_out.append("\\n");
            break;
        case '\r':
            m_out.append("\\r");
            break;
        case '\t':
            m_out.append("\\t");
            break;
        case '\b':
            m_out.append("\\b");
            break;
        case '\f':
            m_out.append("\\f");
            break;
        default:
            if (byte < 0x20) {
                m_out.append("\\u00");
                m_out.append(hexDigits[byte >> 4]);
                m_out.append(hexDigits[byte & 0xF]);
            } else {
                m_out.append(c);
            }
        }
    }
    m_out.append('"');
}

void JsonTextWriter::integer(qint64 value)
{
    beforeValue();
    m_out.append(QByteArray::number(value));
}

void JsonTextWriter::boolean(bool value)
{
    beforeValue();
    m_out.append(value ? "true" : "false");
}

void JsonTextWriter::id(const QUuid &value)
{
    beforeValue();
    // toByteArray without braces gives lower-case hex; upper-case it in place.
    QByteArray text = value.toByteArray(QUuid::WithoutBraces).toUpper();
    m_out.append('"');
    m_out.append(text);
    m_out.append('"');
}

void JsonTextWriter::date(const QDateTime &value)
{
    beforeValue();
    // The fraction of a second is dropped: 09:05:00.750 is written as 09:05:00.
    const qint64 seconds = floorDiv(value.toMSecsSinceEpoch(), 1000);
    const qint64 days = floorDiv(seconds, 86400);
    const qint64 secondOfDay = seconds - days * 86400;
    qint64 year = 0;
    int month = 0;
    int day = 0;
    civilFromDays(days, year, month, day);
    m_out.append('"');
    if (year < 0)
        m_out.append('-');
    appendDigits(m_out, year < 0 ? -year : year, 4);
    m_out.append('-');
    appendDigits(m_out, month, 2);
    m_out.append('-');
    appendDigits(m_out, day, 2);
    m_out.append('T');
    appendDigits(m_out, secondOfDay / 3600, 2);
    m_out.append(':');
    appendDigits(m_out, secondOfDay / 60 % 60, 2);
    m_out.append(':');
    appendDigits(m_out, secondOfDay % 60, 2);
    m_out.append("Z\"");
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
    return std::move(m_out);
}
