#include "DayFiling.h"

#include "model/StoredEntry.h"
#include "platform/store/StoreContext.h"
#include "time/DayKey.h"
#include "time/DaySpans.h"

#include <QUuid>

namespace {

// Less than this reads 0:00 in every row and total.
constexpr qint64 shortestPieceSeconds = 30;

std::shared_ptr<StoredEntry> sameWork(const StoredEntry &entry, const QString &day, const QDateTime &start,
                                      const std::optional<QDateTime> &end)
{
    auto piece = StoredEntry::init(QUuid::createUuid(), day, start, end, entry.notes(), entry.fromHome());
    piece->setProject(entry.project());
    piece->setTask(entry.task());
    return piece;
}

} // namespace

void endOnEachDay(StoreContext &context, StoredEntry &entry, const QDateTime &end)
{
    const auto startedAt = entry.startedAt();
    const auto pieces = startedAt ? daySpans(*startedAt, end, shortestPieceSeconds) : std::vector<DateInterval>{};
    if (pieces.size() < 2) {
        entry.stop(end);
        return;
    }
    entry.stop(pieces.front().end);
    // A day key before the start's day is the day of another time zone, which stays.
    if (const QString first = dayKey(pieces.front().start); entry.spentDate() > first)
        entry.setSpentDate(first);
    for (auto piece = pieces.begin() + 1; piece != pieces.end(); ++piece)
        context.insert(sameWork(entry, dayKey(piece->start), piece->start, piece->end));
}

std::shared_ptr<StoredEntry> continueOnDay(StoreContext &context, StoredEntry &running, const QDateTime &day)
{
    const QString newDay = dayKey(day);
    if (!running.startedAt() || !(running.spentDate() < newDay))
        return nullptr;
    endOnEachDay(context, running, day);
    auto continued = sameWork(running, newDay, day, std::nullopt);
    context.insert(continued);
    return continued;
}
