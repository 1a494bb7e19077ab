#pragma once

#include "HarvestDuplicateIdentity.h"
#include "HarvestRepairLog.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QTimeZone>
#include <QUuid>
#include <optional>

class StoredHarvestRecordLink;

// When a deferred duplicate repair runs again: which groups need a repair at all, whether a
// deferral is due, whether its inputs changed since, and how long the next wait is. Pure.
namespace HarvestRepairSchedule {

inline constexpr qint64 maxAttempt = 7;
inline constexpr qint64 maxDelaySeconds = 3600;

// 60 s doubled per attempt, at most an hour.
qint64 delaySeconds(qint64 attempt);
// 1 after a change (or with nothing to count on), else one more than last time, at most 7.
qint64 nextAttempt(bool inputsChanged, const std::optional<HarvestRepairRetry> &previous);
// A retry time further ahead than the longest wait was written under a clock that ran ahead: due.
bool isDue(const QDateTime &now, const QDateTime &after);

// A group needs a repair: its entry's deletion waits (and nothing else), it has several copies,
// its link points to a copy it lacks, or a repair is pending.
bool isCandidate(const StoredHarvestRecordLink *link, const QSet<qint64> &remoteIDs, bool isPending);

// Upper-case UUID text order, never QUuid's own.
QList<QUuid> visitingOrder(QList<QUuid> ids);
bool isBeforeByText(const QUuid &a, const QUuid &b);

// The deferral's local side or one of the records at hand differs from what was saved with it;
// true without a deferral to compare with.
bool repairInputsChanged(const std::optional<HarvestRepairLog::Event> &deferred, const QList<HarvestTimeEntry> &records,
                         const QList<HarvestRepairLocalState> &localStates, const HarvestDuplicateIdentity &identity,
                         const QTimeZone &zone);
// The record belongs to the deferred group and is new to it or differs from its saved copy (while
// both run, hours and update time do not count).
bool remoteRecordChanged(const HarvestTimeEntry &record, const HarvestRepairLog::Event &deferred,
                         const QHash<qint64, HarvestTimeEntry> &saved, const HarvestDuplicateIdentity &identity,
                         const QTimeZone &zone);

// A pulled batch by reference key and fingerprint, so that the change test of a deferred group looks
// only at the records that can belong to it instead of the whole batch.
class RecordIndex
{
public:
    RecordIndex(QList<HarvestTimeEntry> records, const HarvestDuplicateIdentity &identity, const QTimeZone &zone);
    // The records sharing a reference key or fingerprint with one of `saved`, in batch order.
    QList<HarvestTimeEntry> candidatesFor(const QList<HarvestTimeEntry> &saved) const;

private:
    QStringList keysOf(const HarvestTimeEntry &record) const;

    QList<HarvestTimeEntry> m_records;
    const HarvestDuplicateIdentity &m_identity;
    QTimeZone m_zone;
    QHash<QString, QList<qsizetype>> m_positions;
};

} // namespace HarvestRepairSchedule
