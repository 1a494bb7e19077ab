/*
 * Builds the three kinds of row and derives the text that identifies each. Every factory fills
 * just the members its kind uses, and id() switches on the kind to decide which of them to read,
 * so kind and members have to agree.
 */
#include "DayRow.h"

#include "model/StoredBreak.h"
#include "model/StoredEntry.h"
#include "text/UuidText.h"
#include "time/JsonDate.h"

#include <array>
#include <charconv>

namespace {

// The shortest plain decimal text that reads back as the same double, never an exponent ("1e+06"); a
// whole number keeps ".0".
QString shortestNumberText(double value)
{
    std::array<char, 400> buffer{}; // room for the longest fixed form of any double (about 330 characters)
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    // Fixed form writes 600 as "600", which gets the suffix; 0.5 already has its point and stays
    // as it is.
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

DayRow DayRow::entry(std::shared_ptr<StoredEntry> entry, std::optional<DayOverlap> overlap)
{
    DayRow row(Kind::entry);
    row.m_entry = std::move(entry);
    row.m_overlap = std::move(overlap);
    return row;
}

DayRow DayRow::breakInterval(std::shared_ptr<StoredBreak> item, std::optional<DayOverlap> overlap)
{
    DayRow row(Kind::breakInterval);
    row.m_break = std::move(item);
    row.m_overlap = std::move(overlap);
    return row;
}

DayRow DayRow::gap(const QDateTime &start, const QDateTime &end)
{
    DayRow row(Kind::gap);
    row.m_gapStart = start;
    row.m_gapEnd = end;
    return row;
}

QString DayRow::id() const
{
    // The entry and break cases dereference the stored object unchecked, so those rows need a
    // non-null pointer. A gap has no stored object: its bounds are its identity, and moving either
    // one gives a different id.
    switch (m_kind) {
    case Kind::entry:
        return QStringLiteral("e-") + uuidUpper(m_entry->id());
    case Kind::breakInterval:
        return QStringLiteral("b-") + uuidUpper(m_break->id());
    case Kind::gap:
        break;
    }
    return QStringLiteral("g-") + shortestNumberText(secondsSinceReferenceDate(m_gapStart)) + QLatin1Char('-')
           + shortestNumberText(secondsSinceReferenceDate(m_gapEnd));
}
