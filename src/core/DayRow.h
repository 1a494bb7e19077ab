#pragma once

#include "DayOverlap.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

class StoredBreak;
class StoredEntry;

// One row of a day's list: an entry or a break (each possibly overlapping earlier rows), or a gap
// of unrecorded time between two rows. Identified by `id`, which ignores the overlap.
class DayRow
{
public:
    enum class Kind { entry, breakInterval, gap };

    static DayRow entry(std::shared_ptr<StoredEntry> entry, std::optional<DayOverlap> overlap = std::nullopt);
    static DayRow breakInterval(std::shared_ptr<StoredBreak> item, std::optional<DayOverlap> overlap = std::nullopt);
    static DayRow gap(const QDateTime &start, const QDateTime &end);

    Kind kind() const { return m_kind; }
    // Set for an entry row only.
    const std::shared_ptr<StoredEntry> &storedEntry() const { return m_entry; }
    // Set for a break row only.
    const std::shared_ptr<StoredBreak> &storedBreak() const { return m_break; }
    const std::optional<DayOverlap> &overlap() const { return m_overlap; }
    void setOverlap(const std::optional<DayOverlap> &overlap) { m_overlap = overlap; }
    // The bounds of a gap row; invalid for the other kinds.
    QDateTime gapStart() const { return m_gapStart; }
    QDateTime gapEnd() const { return m_gapEnd; }

    // "e-<UUID>", "b-<UUID>" (upper-case, unbraced) or "g-<start>-<end>" with both bounds as
    // seconds since 2001-01-01 UTC in their shortest round-trip form ("600.0" for 600).
    QString id() const;

private:
    explicit DayRow(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    std::shared_ptr<StoredEntry> m_entry;
    std::shared_ptr<StoredBreak> m_break;
    std::optional<DayOverlap> m_overlap;
    QDateTime m_gapStart;
    QDateTime m_gapEnd;
};
