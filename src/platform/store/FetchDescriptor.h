#pragma once

#include "Predicate.h"

#include <QString>
#include <optional>
#include <vector>

struct SortDescriptor {
    QString field;
    bool ascending = true;
};

inline SortDescriptor ascending(const char *name)
{
    return {QString::fromLatin1(name), true};
}
inline SortDescriptor descending(const char *name)
{
    return {QString::fromLatin1(name), false};
}

// Which records of a type a fetch returns: those matching the predicate, in sort order (ties in
// the order they were stored; unsaved inserts last), after skipping `offset`, at most `limit`.
struct FetchDescriptor {
    Predicate predicate;
    std::vector<SortDescriptor> sortBy;
    std::optional<int> limit;
    int offset = 0;

    FetchDescriptor() = default;
    FetchDescriptor(Predicate condition, std::vector<SortDescriptor> sort = {}, std::optional<int> fetchLimit = {})
        : predicate(std::move(condition)), sortBy(std::move(sort)), limit(fetchLimit)
    {
    }
};
