/*
 * Decides when a put-off duplicate repair runs again. The input test compares the local states and
 * the records at hand with what the deferral saved; its result feeds the attempt count, and the
 * count gives the wait in seconds. RecordIndex narrows a batch to the records that share a key
 * with a saved one, so that the input test need not go through all of them. The free functions
 * keep no state and take the time as an argument.
 */
#include "HarvestRepairSchedule.h"

#include "HarvestRepairErrors.h"

#include "model/StoredHarvestRecordLink.h"
#include "text/UuidText.h"

#include <algorithm>

namespace HarvestRepairSchedule {

qint64 delaySeconds(qint64 attempt)
{
    // Clamped before the shift, since a count below 1 would shift by a negative amount. Attempt 3
    // gives 60 << 2 = 240 s; attempt 7 gives 3840 s, cut to 3600.
    const qint64 clamped = std::clamp<qint64>(attempt, 1, maxAttempt);
    return std::min<qint64>(60LL << (clamped - 1), maxDelaySeconds);
}

qint64 nextAttempt(bool inputsChanged, const std::optional<HarvestRepairRetry> &previous)
{
    if (inputsChanged || !previous)
        return 1;
    return std::min(previous->attempt + 1, maxAttempt);
}

bool isDue(const QDateTime &now, const QDateTime &after)
{
    // At 12:00 a retry set for 13:00 still waits, while one set for 13:01 is due at once.
    return now >= after || after > now.addSecs(maxDelaySeconds);
}

bool isCandidate(const StoredHarvestRecordLink *link, const QSet<qint64> &remoteIDs, bool isPending)
{
    // A deletion on a link that is also dirty falls through to the tests below.
    if (link && link->isDeletionPending() && !link->isDirty())
        return true;
    if (remoteIDs.size() > 1)
        return true;
    // An empty id set lacks the linked copy too, so the group counts as a candidate.
    if (link && link->remoteID() && !remoteIDs.contains(*link->remoteID()))
        return true;
    return isPending;
}

bool isBeforeByText(const QUuid &a, const QUuid &b)
{
    return uuidUpper(a) < uuidUpper(b);
}

QList<QUuid> visitingOrder(QList<QUuid> ids)
{
    std::stable_sort(ids.begin(), ids.end(), &isBeforeByText);
    return ids;
}

namespace {

// What a running timer keeps changing (hours, update time) is left out.
bool runningRecordsDiffer(const HarvestTimeEntry &a, const HarvestTimeEntry &b)
{
    return a.spentDate != b.spentDate || a.project != b.project || a.task != b.task || a.notes != b.notes
           || a.startedTime != b.startedTime || a.endedTime != b.endedTime || a.timerStartedAt != b.timerStartedAt
           || a.externalReference != b.externalReference || a.isLocked != b.isLocked
           || a.approvalStatus != b.approvalStatus || a.isBilled != b.isBilled || a.invoice != b.invoice
           || a.billable != b.billable || a.billableRate != b.billableRate || a.costRate != b.costRate;
}

} // namespace

bool remoteRecordChanged(const HarvestTimeEntry &record, const HarvestRepairLog::Event &deferred,
                         const QHash<qint64, HarvestTimeEntry> &saved, const HarvestDuplicateIdentity &identity,
                         const QTimeZone &zone)
{
    if (deferred.records.isEmpty() || record.user.id != deferred.records.first().user.id)
        return false;
    const bool belongs = std::any_of(deferred.records.cbegin(), deferred.records.cend(),
                                     [&](const HarvestTimeEntry &s) { return identity.isSameEntry(record, s, zone); });
    if (!belongs)
        return false;
    const auto it = saved.constFind(record.id);
    if (it == saved.cend())
        return true;
    // A timer that started or stopped since the deferral gets the full comparison; the looser one
    // needs both sides running.
    if (!it->isRunning || !record.isRunning)
        return !(*it == record);
    return runningRecordsDiffer(*it, record);
}

bool repairInputsChanged(const std::optional<HarvestRepairLog::Event> &deferred, const QList<HarvestTimeEntry> &records,
                         const QList<HarvestRepairLocalState> &localStates, const HarvestDuplicateIdentity &identity,
                         const QTimeZone &zone)
{
    if (!deferred || !deferred->retry)
        return true;
    if (deferred->retry->localState != localStates)
        return true;
    QHash<qint64, HarvestTimeEntry> saved;
    for (const auto &record : uniqueRecordsByID(deferred->records))
        saved.insert(record.id, record);
    // Only the records at hand are tested: a saved copy absent from them is no change by itself,
    // and an empty list gives false.
    return std::any_of(records.cbegin(), records.cend(), [&](const HarvestTimeEntry &record) {
        return remoteRecordChanged(record, *deferred, saved, identity, zone);
    });
}

// `identity` is kept by reference and must outlive the index, because each lookup computes keys
// with it again.
RecordIndex::RecordIndex(QList<HarvestTimeEntry> records, const HarvestDuplicateIdentity &identity,
                         const QTimeZone &zone)
    : m_records(std::move(records)), m_identity(identity), m_zone(zone)
{
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        for (const auto &key : keysOf(m_records.at(i)))
            m_positions[key].append(i);
    }
}

QStringList RecordIndex::keysOf(const HarvestTimeEntry &record) const
{
    // The prefixes keep a reference from matching an equal fingerprint text. A record with neither
    // key is never indexed or found.
    QStringList keys;
    if (const auto key = HarvestDuplicateIdentity::referenceKey(record))
        keys.append(QStringLiteral("ref:") + *key);
    if (const auto print = m_identity.fingerprint(record, m_zone))
        keys.append(QStringLiteral("time:") + *print);
    return keys;
}

QList<HarvestTimeEntry> RecordIndex::candidatesFor(const QList<HarvestTimeEntry> &saved) const
{
    QList<qsizetype> positions;
    for (const auto &record : saved) {
        for (const auto &key : keysOf(record))
            positions.append(m_positions.value(key));
    }
    // Sorting restores batch order and puts equal positions side by side, which std::unique needs:
    // 4, 1, 4 becomes 1, 4.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    QList<HarvestTimeEntry> candidates;
    for (const qsizetype i : positions)
        candidates.append(m_records.at(i));
    return candidates;
}

} // namespace HarvestRepairSchedule
