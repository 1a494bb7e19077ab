#pragma once

#include <QList>
#include <QString>
#include <algorithm>
#include <optional>
#include <utility>

// How well a typed abbreviation fits a name: each query character is found, in order, in the name.
// Matches at the start of the name, at word starts and in runs score higher, and short names
// score higher. None when the query does not fit; 0 for a query that is empty after removing
// whitespace. Case is ignored and texts are compared as user-perceived characters.
std::optional<int> fuzzyMatchScore(const QString &query, const QString &name);

// The items whose name fits the query, best first; equal scores keep their given order. A query
// that is empty after trimming spaces and tabs returns the list unchanged. `nameOf` gives an
// item's name.
template <typename T, typename NameOf>
QList<T> bestFuzzyMatch(const QList<T> &items, const QString &query, NameOf nameOf)
{
    qsizetype first = 0;
    qsizetype last = query.size();
    const auto horizontalSpace = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (first < last && horizontalSpace(query.at(first)))
        ++first;
    while (last > first && horizontalSpace(query.at(last - 1)))
        --last;
    if (first == last)
        return items;
    const QString trimmed = query.mid(first, last - first);

    QList<std::pair<int, qsizetype>> scored; // score, index into items
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (const auto score = fuzzyMatchScore(trimmed, nameOf(items.at(i))))
            scored.append({*score, i});
    }
    std::stable_sort(scored.begin(), scored.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<T> result;
    result.reserve(scored.size());
    for (const auto &[score, index] : std::as_const(scored))
        result.append(items.at(index));
    return result;
}
