/*
 * Scores a query against a name in one greedy pass. Both texts are lower-cased, composed and split
 * into characters; then each query character takes the next equal one in the name, and bonuses add
 * up on the way.
 */
#include "FuzzyMatch.h"

#include "CharacterText.h"

namespace {

constexpr int startBonus = 12;
constexpr int wordStartBonus = 8;
constexpr int runBonus = 5;
constexpr int shortNameLength = 20;

bool isWhitespaceCharacter(QStringView character)
{
    // A character is whitespace when its base code point is (CR LF is one character).
    return !character.isEmpty() && character.front().isSpace();
}

bool isWordSeparator(QStringView character)
{
    return character == u" " || character == u"-" || character == u"_" || character == u".";
}

} // namespace

std::optional<int> fuzzyMatchScore(const QString &query, const QString &name)
{
    // The needle holds views into this string, so it has to outlive them.
    const QString queryText = CharacterText::canonical(query.toLower());
    QList<QStringView> needle;
    for (const QStringView character : CharacterText::characters(queryText)) {
        if (!isWhitespaceCharacter(character))
            needle.append(character);
    }
    if (needle.isEmpty())
        return 0;

    const QString nameText = CharacterText::canonical(name.toLower());
    const QList<QStringView> haystack = CharacterText::characters(nameText);
    if (haystack.size() < needle.size())
        return std::nullopt;

    int score = 0;
    qsizetype previous = -1;
    qsizetype position = 0;
    for (const QStringView character : std::as_const(needle)) {
        // The first occurrence is taken without backtracking: "ab" in "a-xab" matches at 0 and 4,
        // so the later run is missed and the score is 12 + 15 = 27.
        while (position < haystack.size() && haystack.at(position) != character)
            ++position;
        if (position == haystack.size())
            return std::nullopt;
        if (position == 0)
            score += startBonus;
        else if (isWordSeparator(haystack.at(position - 1)))
            score += wordStartBonus;
        if (previous >= 0 && position == previous + 1)
            score += runBonus;
        previous = position;
        ++position;
    }
    // For "ab" in "abc" the total is 12 + 5 + 17 = 34.
    if (haystack.size() <= shortNameLength)
        score += shortNameLength - int(haystack.size());
    return score;
}
