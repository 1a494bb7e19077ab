#include "DayFiling.h"

#include "model/StoredEntry.h"
#include "platform/AppError.h"
#include "platform/store/StoreContext.h"
#include "time/DayKey.h"
#include "time/DaySpans.h"
#include "time/LocalCalendar.h"

#include <QUuid>
#include <algorithm>

namespace {

// Less than this reads 0:00 in every row and total.
constexpr qint64 shortestPieceSeconds = 30;

// The next part of the run `entry` is the last part of so far, `carriedFrom` being that part's id.
std::shared_ptr<StoredEntry> sameWork(StoreContext &context, const StoredEntry &entry, const QUuid &carriedFrom,
                                      const QString &day, const QDateTime &start, const std::optional<QDateTime> &end)
{
    QUuid id = StoredEntry::carriedOnID(carriedFrom);
    try {
        // A part carried on once already (its end taken away by an edit since) starts a run of its own.
        if (!context.fetch<StoredEntry>(FetchDescriptor(field("id") == id, {}, 1)).empty())
            id = QUuid::createUuid();
    } catch (const AppError &) {
        id = QUuid::createUuid();
    }
    auto piece = StoredEntry::init(id, day, start, end, entry.notes(), entry.fromHome());
    piece->setProject(entry.project());
    piece->setTask(entry.task());
    return piece;
}

// The part that ended where `entry` starts at a midnight, which the clock's carry-over made `entry` to
// carry on: made at that midnight, or, with `madeLateToo`, at any time since.
std::shared_ptr<StoredEntry> partCarriedOn(StoreContext &context, const StoredEntry &entry, bool madeLateToo,
                                           const QDateTime &namedSince)
{
    const auto start = entry.startedAt();
    // Made at a midnight: the continuation from it, or a day's part split off the run, ending there.
    const auto madeAtMidnight = [](const StoredEntry &part) {
        const auto madeAt = [&part](const std::optional<QDateTime> &midnight) {
            return midnight && qAbs(midnight->secsTo(part.createdAt())) <= carriedOverWithinSeconds;
        };
        const auto day = localDateFromDayKey(part.spentDate());
        const auto end = part.endedAt();
        return madeAt(part.startedAt())
               || (day && end && startsDayInSomeZone(*end, dayKey(day->addDays(1))) && madeAt(end));
    };
    if (!start || !startsDayInSomeZone(*start, entry.spentDate()) || !(madeLateToo || madeAtMidnight(entry)))
        return nullptr;
    // Filed under the day before, or under an earlier one when it was the first part, made in another
    // time zone.
    std::vector<std::shared_ptr<StoredEntry>> earlier;
    std::vector<std::shared_ptr<StoredEntry>> fromMidnight;
    try {
        earlier = context.fetch<StoredEntry>(FetchDescriptor(field("spentDate") < entry.spentDate()
                                                             && field("spentDate") >= dayKey(start->addDays(-2))));
        fromMidnight = context.fetch<StoredEntry>(FetchDescriptor(field("startedAt") == *start));
    } catch (const AppError &) {
        // Unreadable, it counts as a run of its own, as before the clock carried it over.
        return nullptr;
    }
    std::vector<std::shared_ptr<StoredEntry>> endingThere;
    for (const auto &part : earlier) {
        const auto end = part->endedAt();
        // Stopped in whole seconds from a start that may have had a fraction of one.
        if (!part->isDeleted() && end && qAbs(end->msecsTo(*start)) < 1000)
            endingThere.push_back(part);
    }
    // The clock names the part it makes after the one it carries on, whatever work either names now.
    for (const auto &part : endingThere) {
        if (entry.id() == StoredEntry::carriedOnID(part->id()))
            return part;
    }
    // Parts made before the clock named them: the continuation is of the same work, and the first
    // entry made there at the midnight (a start typed as 0:00 a minute later comes after it). Made
    // since, an entry the clock did not name is one the user made.
    if (namedSince.isValid() && entry.createdAt() >= namedSince)
        return nullptr;
    const auto ofSameWork = [](const StoredEntry &a, const StoredEntry &b) {
        return a.project() == b.project() && a.task() == b.task();
    };
    for (const auto &part : endingThere) {
        if (!ofSameWork(entry, *part))
            continue;
        const bool carriesOnElsewhere =
            std::any_of(fromMidnight.cbegin(), fromMidnight.cend(), [&](const std::shared_ptr<StoredEntry> &other) {
                return other.get() != &entry && !other->isDeleted()
                       && (other->id() == StoredEntry::carriedOnID(part->id())
                           || (madeAtMidnight(*other) && ofSameWork(*other, *part)
                               && other->createdAt() < entry.createdAt()));
            });
        return carriesOnElsewhere ? nullptr : part;
    }
    return nullptr;
}

} // namespace

std::shared_ptr<StoredEntry> partContinued(StoreContext &context, const StoredEntry &entry, const QDateTime &namedSince)
{
    return partCarriedOn(context, entry, false, namedSince);
}

std::shared_ptr<StoredEntry> partCarriedOnLate(StoreContext &context, const StoredEntry &entry,
                                               const QDateTime &namedSince)
{
    return partCarriedOn(context, entry, true, namedSince);
}

std::vector<DayPart> dayParts(const StoredEntry &entry, const QDateTime &end)
{
    const auto startedAt = entry.startedAt();
    const auto pieces = startedAt ? daySpans(*startedAt, end, shortestPieceSeconds) : std::vector<DateInterval>{};
    std::vector<DayPart> parts;
    for (const DateInterval &piece : pieces)
        parts.push_back({dayKey(piece.start), piece});
    if (parts.empty())
        return parts;
    // The first is filed under the day most of it ran on: a sliver joined to it is the shorter side of
    // midnight, so its middle lies on the longer side's day. A key before the day it started on is
    // the day of another time zone, which stays.
    DayPart &first = parts.front();
    first.day = dayKey(first.span.start.addMSecs(first.span.start.msecsTo(first.span.end) / 2));
    if (entry.spentDate() < dayKey(first.span.start))
        first.day = entry.spentDate();
    return parts;
}

QUuid endOnEachDay(StoreContext &context, StoredEntry &entry, const QDateTime &end)
{
    const auto parts = dayParts(entry, end);
    if (parts.empty()) {
        entry.stop(end);
        return entry.id();
    }
    entry.stop(parts.front().span.end);
    if (entry.spentDate() != parts.front().day)
        entry.setSpentDate(parts.front().day);
    QUuid last = entry.id();
    for (auto part = parts.begin() + 1; part != parts.end(); ++part) {
        auto piece = sameWork(context, entry, last, part->day, part->span.start, part->span.end);
        last = piece->id();
        context.insert(piece);
    }
    return last;
}

std::shared_ptr<StoredEntry> continueOnDay(StoreContext &context, StoredEntry &running, const QDateTime &day)
{
    const QString newDay = dayKey(day);
    if (!running.startedAt() || !(running.spentDate() < newDay))
        return nullptr;
    const QUuid last = endOnEachDay(context, running, day);
    auto continued = sameWork(context, running, last, newDay, day, std::nullopt);
    context.insert(continued);
    return continued;
}

std::shared_ptr<StoredEntry> resumeRun(StoreContext &context, const StoredEntry &entry, const QDateTime &start,
                                       const std::optional<QDateTime> &end, const QDateTime &now)
{
    auto resumed = sameWork(context, entry, QUuid::createUuid(), dayKey(start), start, end);
    context.insert(resumed);
    if (end) {
        endOnEachDay(context, *resumed, *end);
        return resumed;
    }
    const QDateTime today = LocalCalendar::startOfDay(now);
    if (today > start)
        if (auto continued = continueOnDay(context, *resumed, today))
            return continued;
    return resumed;
}

namespace {

std::shared_ptr<StoredEntry> firstPart(StoreContext &context, const std::shared_ptr<StoredEntry> &entry,
                                       bool madeLateToo, const QDateTime &namedSince)
{
    auto first = entry;
    while (const auto part = partCarriedOn(context, *first, madeLateToo, namedSince))
        first = part;
    return first;
}

} // namespace

std::shared_ptr<StoredEntry> firstPartOfRun(StoreContext &context, const std::shared_ptr<StoredEntry> &entry,
                                            const QDateTime &namedSince)
{
    return firstPart(context, entry, false, namedSince);
}

std::shared_ptr<StoredEntry> firstPartOfStoppedRun(StoreContext &context, const std::shared_ptr<StoredEntry> &entry,
                                                   const QDateTime &namedSince)
{
    return firstPart(context, entry, true, namedSince);
}

std::vector<QUuid> idsCarriedOn(const StoredEntry &entry, const QDateTime &until)
{
    std::vector<QUuid> ids;
    QUuid last = entry.id();
    for (size_t later = dayParts(entry, until).size(); later > 1; --later)
        ids.push_back(last = StoredEntry::carriedOnID(last));
    return ids;
}
