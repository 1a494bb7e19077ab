#pragma once

#include "DateInterval.h"

#include <QDateTime>
#include <vector>

// The span from `start` to `end` cut at every local midnight between them, first to last; none
// when `end` is not after `start`. Pieces shorter than `shortestSeconds` join their neighbour
// (the one before, or the next for the first), so no day gets a sliver.
std::vector<DateInterval> daySpans(const QDateTime &start, const QDateTime &end, qint64 shortestSeconds = 0);
