#include "LocalDateTime.h"

#include <cstdlib>
#include <limits>
#include <optional>

namespace {

constexpr qint64 msPerDay = 24LL * 60 * 60 * 1000;

qint64 localOffsetMsAt(qint64 utcMs)
{
    return qint64(QDateTime::fromMSecsSinceEpoch(utcMs, Qt::UTC).toLocalTime().offsetFromUtc()) * 1000;
}

// Where a local clock time falls: its first instant (the end of the gap for a skipped time) and,
// for a time that occurs twice, its second instant and the transition between the two passes.
struct Occurrences {
    qint64 first = 0;
    std::optional<qint64> second;
    qint64 transition = 0;
};

template <typename OffsetAt>
std::optional<Occurrences> occurrences(QDate date, QTime time, OffsetAt offsetMsAt)
{
    // Wall-clock milliseconds, as if the local clock were UTC.
    const QDateTime wallClock(date, time, Qt::UTC);
    // Beyond the instants Qt can hold (a day to spare for the offsets) no local time exists; an
    // invalid wall clock would read as the epoch.
    constexpr qint64 limit = std::numeric_limits<qint64>::max() - 2 * msPerDay;
    if (!wallClock.isValid() || std::abs(wallClock.toMSecsSinceEpoch()) > limit)
        return std::nullopt;
    const qint64 wall = wallClock.toMSecsSinceEpoch();
    const qint64 offsetBefore = offsetMsAt(wall - msPerDay);
    const qint64 offsetAfter = offsetMsAt(wall + msPerDay);

    const qint64 candidateBefore = wall - offsetBefore;
    const qint64 candidateAfter = wall - offsetAfter;
    const bool beforeValid = offsetMsAt(candidateBefore) == offsetBefore;
    const bool afterValid = offsetMsAt(candidateAfter) == offsetAfter;

    // The first instant between the two candidates with the later offset, to the millisecond.
    const auto transitionBetween = [&](qint64 low, qint64 high) {
        const qint64 lowOffset = offsetMsAt(low);
        while (high - low > 1) {
            const qint64 middle = low + (high - low) / 2;
            if (offsetMsAt(middle) == lowOffset)
                low = middle;
            else
                high = middle;
        }
        return high;
    };

    if (beforeValid && afterValid && candidateBefore != candidateAfter) {
        const qint64 first = std::min(candidateBefore, candidateAfter);
        const qint64 second = std::max(candidateBefore, candidateAfter);
        return Occurrences{first, second, transitionBetween(first, second)};
    }
    if (beforeValid)
        return Occurrences{candidateBefore, std::nullopt, 0};
    if (afterValid)
        return Occurrences{candidateAfter, std::nullopt, 0};
    // In a gap: the next existing time is the transition itself.
    return Occurrences{
        transitionBetween(std::min(candidateBefore, candidateAfter), std::max(candidateBefore, candidateAfter)),
        std::nullopt, 0};
}

QDateTime instantAt(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

} // namespace

QDateTime resolveLocalDateTime(QDate date, QTime time)
{
    const auto found = occurrences(date, time, localOffsetMsAt);
    return found ? instantAt(found->first) : QDateTime();
}

QDateTime resolveTypedLocalDateTime(QDate date, QTime time, const QDateTime &now)
{
    const auto found = occurrences(date, time, localOffsetMsAt);
    if (!found)
        return {};
    if (found->second && now.isValid()) {
        // The second pass lasts as long as the clock went back.
        const qint64 nowMs = now.toMSecsSinceEpoch();
        if (nowMs >= found->transition && nowMs < found->transition + (*found->second - found->first))
            return instantAt(*found->second);
    }
    return instantAt(found->first);
}

std::optional<QDateTime> laterOccurrence(const QDateTime &instant)
{
    const QDateTime local = instant.toLocalTime();
    const auto found = occurrences(local.date(), local.time(), localOffsetMsAt);
    if (!found || !found->second || *found->second <= instant.toMSecsSinceEpoch())
        return std::nullopt;
    return instantAt(*found->second);
}

std::optional<QDateTime> earlierOccurrence(const QDateTime &instant)
{
    const QDateTime local = instant.toLocalTime();
    const auto found = occurrences(local.date(), local.time(), localOffsetMsAt);
    if (!found || !found->second || found->first >= instant.toMSecsSinceEpoch())
        return std::nullopt;
    return instantAt(found->first);
}

QDateTime resolveDateTime(QDate date, QTime time, const QTimeZone &zone)
{
    const auto found = occurrences(date, time, [&zone](qint64 utcMs) {
        return qint64(zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(utcMs, Qt::UTC))) * 1000;
    });
    return found ? instantAt(found->first) : QDateTime();
}

QDateTime addLocalDays(const QDateTime &instant, int days)
{
    const QDateTime local = instant.toLocalTime();
    return resolveLocalDateTime(local.date().addDays(days), local.time());
}

QDateTime startOfLocalDay(const QDateTime &instant)
{
    return instant.toLocalTime().date().startOfDay(Qt::LocalTime).toUTC();
}
