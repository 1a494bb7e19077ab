#include "LocalDateTime.h"

#include <cstdlib>
#include <limits>

namespace {

constexpr qint64 msPerDay = 24LL * 60 * 60 * 1000;

qint64 localOffsetMsAt(qint64 utcMs)
{
    return qint64(QDateTime::fromMSecsSinceEpoch(utcMs, Qt::UTC).toLocalTime().offsetFromUtc()) * 1000;
}

template <typename OffsetAt>
QDateTime resolve(QDate date, QTime time, OffsetAt offsetMsAt)
{
    // Wall-clock milliseconds, as if the local clock were UTC.
    const QDateTime wallClock(date, time, Qt::UTC);
    // Beyond the instants Qt can hold (a day to spare for the offsets) no local time exists; an
    // invalid wall clock would read as the epoch.
    constexpr qint64 limit = std::numeric_limits<qint64>::max() - 2 * msPerDay;
    if (!wallClock.isValid() || std::abs(wallClock.toMSecsSinceEpoch()) > limit)
        return {};
    const qint64 wall = wallClock.toMSecsSinceEpoch();
    const qint64 offsetBefore = offsetMsAt(wall - msPerDay);
    const qint64 offsetAfter = offsetMsAt(wall + msPerDay);

    const qint64 candidateBefore = wall - offsetBefore;
    const qint64 candidateAfter = wall - offsetAfter;
    const bool beforeValid = offsetMsAt(candidateBefore) == offsetBefore;
    const bool afterValid = offsetMsAt(candidateAfter) == offsetAfter;

    if (beforeValid && afterValid)
        return QDateTime::fromMSecsSinceEpoch(std::min(candidateBefore, candidateAfter), Qt::UTC);
    if (beforeValid)
        return QDateTime::fromMSecsSinceEpoch(candidateBefore, Qt::UTC);
    if (afterValid)
        return QDateTime::fromMSecsSinceEpoch(candidateAfter, Qt::UTC);

    // In a gap: the next existing time is the transition itself. Find it between the two candidates.
    qint64 low = std::min(candidateBefore, candidateAfter);
    qint64 high = std::max(candidateBefore, candidateAfter);
    const qint64 lowOffset = offsetMsAt(low);
    while (high - low > 1000) {
        const qint64 middle = low + (high - low) / 2;
        if (offsetMsAt(middle) == lowOffset)
            low = middle;
        else
            high = middle;
    }
    return QDateTime::fromMSecsSinceEpoch(high - high % 1000, Qt::UTC);
}

} // namespace

QDateTime resolveLocalDateTime(QDate date, QTime time)
{
    return resolve(date, time, localOffsetMsAt);
}

QDateTime resolveDateTime(QDate date, QTime time, const QTimeZone &zone)
{
    return resolve(date, time, [&zone](qint64 utcMs) {
        return qint64(zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(utcMs, Qt::UTC))) * 1000;
    });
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
