/*
 * Moves two indices inward past blanks, then copies what lies between.
 */
#include "BlankTrim.h"

QString trimmedSpacesAndTabs(const QString &text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start)))
        ++start;
    // Blank-only text arrives with start == end, giving length 0.
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}
