#include "DayRow.h"

#include "model/StoredBreak.h"
#include "model/StoredEntry.h"
#include "text/UuidText.h"
#include "time/JsonDate.h"

#include <array>
#include <charconv>

namespace {

// The shortest decimal text that reads back as the same double; a whole number keeps ".0".
QString shortestNumberText(double value)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    bool onlyDigits = true;
    for (const QChar c : std::as_const(text)) {
        if (!c.isDigit() && c != QLatin1Char('-'))
            onlyDigits = false;
    }
    if (onlyDigits)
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
