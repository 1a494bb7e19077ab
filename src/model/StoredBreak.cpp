/*
 * Maps a break to its stored columns, builds new breaks and derives figures from the stored
 * values. The kind is held as raw text and turned into the enum on each read, while the duration
 * and the range text are worked out from the two instants, so neither has a column that could go
 * stale.
 */
#include "StoredBreak.h"

#include "time/AppClock.h"
#include "time/TimeTexts.h"

const RecordDescriptor &StoredBreak::recordDescriptor()
{
    static const RecordDescriptor descriptor =
        RecordType<StoredBreak>("StoredBreak")
            .id(&StoredBreak::m_id)
            .attribute("spentDate", &StoredBreak::m_spentDate)
            .attribute("startedAt", &StoredBreak::m_startedAt)
            .attribute("endedAt", &StoredBreak::m_endedAt)
            .attribute("notes", &StoredBreak::m_notes)
            .attribute("createdAt", &StoredBreak::m_createdAt)
            .attribute("updatedAt", &StoredBreak::m_updatedAt)
            .attribute("kindRaw", &StoredBreak::m_kindRaw, QVariant(QStringLiteral("break")))
            .index({"spentDate", "startedAt"})
            .build();
    return descriptor;
}

std::shared_ptr<StoredBreak> StoredBreak::init(const QUuid &id, const QString &spentDate, const QDateTime &startedAt,
                                               const QDateTime &endedAt, const std::optional<QString> &notes,
                                               BreakKind kind)
{
    std::shared_ptr<StoredBreak> record(new StoredBreak);
    record->m_id = id;
    record->m_spentDate = spentDate;
    record->m_startedAt = startedAt;
    record->m_endedAt = endedAt;
    record->m_notes = notes;
    record->m_kindRaw = rawValue(kind);
    // One clock reading serves both stamps, so a new break starts with equal creation and update
    // times.
    const QDateTime now = AppClock::now().toUTC();
    record->m_createdAt = now;
    record->m_updatedAt = now;
    return record;
}

BreakKind StoredBreak::kind() const
{
    return enumFromRaw<BreakKind>(m_kindRaw).value_or(BreakKind::regular);
}

void StoredBreak::setKind(BreakKind kind)
{
    setKindRaw(rawValue(kind));
}

double StoredBreak::duration() const
{
    // Keeps fractions: 1500 ms gives 1.5. An end two seconds before the start gives -2.0, which is
    // raised to 0.
    return std::max(0.0, double(m_startedAt.msecsTo(m_endedAt)) / 1000.0);
}

QString StoredBreak::timeRangeText() const
{
    // The leading :: is needed: without it the name finds this method, which takes no arguments.
    return ::timeRangeText(m_startedAt, m_endedAt);
}
