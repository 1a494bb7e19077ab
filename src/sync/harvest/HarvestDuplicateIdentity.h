#pragma once

#include "HarvestDates.h"
#include "HarvestTimeEntry.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QTimeZone>
#include <QUuid>
#include <functional>
#include <optional>

class TaskCancellation;

// When two remote time entries stand for one logical entry, how such entries group, and which
// stable UUID a group gets. Pure computation over wire values.
//
// Keys: user id, account UUID and entry UUID of a reference of this system (group
// "tevra-time-entry"); fingerprint: user, project, task, day, start, end and hours of a finished
// entry. Notes are not in the fingerprint, so two entries with different references are never the
// same entry, however alike they look.
class HarvestDuplicateIdentity
{
public:
    // Reads an entry's day and clock time as an instant in a zone; none when either text does not
    // read. `harvestDate` unless a test replaces it.
    using DateReader = std::function<std::optional<QDateTime>(const QString &day, const std::optional<QString> &time,
                                                              const QTimeZone &zone)>;
    using DuplicateGroups = QHash<QUuid, QList<HarvestTimeEntry>>;

    explicit HarvestDuplicateIdentity(DateReader readDate = &harvestDate);
    // `read` keeping every answer, for a batch whose entries share a few days and clock times; the
    // answers live as long as the last copy of the reader.
    static DateReader rememberingReader(DateReader read = &harvestDate);

    static std::optional<QString> referenceKey(const HarvestTimeEntry &entry);
    // The key `entry` would have with a reference of this connection to `localID`.
    static QString referenceKey(const HarvestTimeEntry &entry, const QUuid &connectionID, const QUuid &localID);
    std::optional<QString> fingerprint(const HarvestTimeEntry &entry, const QTimeZone &timeZone) const;
    bool isSameEntry(const HarvestTimeEntry &a, const HarvestTimeEntry &b, const QTimeZone &timeZone) const;
    // The local entry id the whole group references, else a SHA-256-based UUID of its canonical key.
    // `entries` must not be empty.
    QUuid groupIdentity(const QList<HarvestTimeEntry> &entries, const QUuid &connectionID,
                        const QTimeZone &timeZone) const;
    // Groups of two or more entries, and single entries that reference this connection, by identity.
    // Copies of one reference group together; a copy without one joins them through its fingerprint
    // only when no copy of another reference shares it, and never when Harvest locked it. An entry
    // without a reference that `linkedLocalIDs` names (by remote id) is the copy of that local entry,
    // as a reference of this connection to it would say.
    // Gives the event loop back every 100 entries and groups; ends with CancellationError when
    // `cancellation` is cancelled at one of those points.
    QCoro::Task<DuplicateGroups> duplicateGroups(QList<HarvestTimeEntry> entries, QUuid connectionID,
                                                 QTimeZone timeZone, TaskCancellation *cancellation = nullptr,
                                                 QHash<qint64, QUuid> linkedLocalIDs = {}) const;

    // The shortest decimal text that reads back as `value`, always with a fractional part (90.0, 1.5).
    static QString numberText(double value);

private:
    DateReader m_readDate;
};
