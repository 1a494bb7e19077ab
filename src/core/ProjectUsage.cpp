#include "ProjectUsage.h"

#include <tuple>

bool operator<(const ProjectUsage &a, const ProjectUsage &b)
{
    // An absent start is less than any start, which ranks a duration-only use below a timed one.
    return std::tie(a.day, a.startedAt) < std::tie(b.day, b.startedAt);
}
