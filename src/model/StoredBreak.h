#pragma once

#include "BreakKind.h"
#include "HasTimestamps.h"
#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

// A closed interval of a day that is not work time. It belongs to its day through `spentDate`.
class StoredBreak final : public Record, public HasTimestamps
{
public:
    explicit StoredBreak(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor();
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    static std::shared_ptr<StoredBreak> init(const QUuid &id, const QString &spentDate, const QDateTime &startedAt,
                                             const QDateTime &endedAt, const std::optional<QString> &notes,
                                             BreakKind kind);

    QUuid id() const { return m_id; }
    QString spentDate() const { return m_spentDate; }
    void setSpentDate(const QString &dayKey) { assign(m_spentDate, dayKey); }
    QDateTime startedAt() const { return m_startedAt; }
    void setStartedAt(const QDateTime &instant) { assign(m_startedAt, instant); }
    QDateTime endedAt() const { return m_endedAt; }
    void setEndedAt(const QDateTime &instant) { assign(m_endedAt, instant); }
    std::optional<QString> notes() const { return m_notes; }
    void setNotes(const std::optional<QString> &text) { assign(m_notes, text); }
    QDateTime createdAt() const override { return m_createdAt; }
    void setCreatedAt(const QDateTime &instant) override { assign(m_createdAt, instant); }
    QDateTime updatedAt() const override { return m_updatedAt; }
    void setUpdatedAt(const QDateTime &instant) override { assign(m_updatedAt, instant); }
    QString kindRaw() const { return m_kindRaw; }
    void setKindRaw(const QString &raw) { assign(m_kindRaw, raw); }

    // An unknown stored kind reads as `regular` and stays stored as it is until a kind is written.
    BreakKind kind() const;
    void setKind(BreakKind kind);
    // Seconds from start to end, 0 when the end lies before the start.
    double duration() const;
    QString timeRangeText() const;

private:
    StoredBreak() = default;

    QUuid m_id;
    QString m_spentDate;
    QDateTime m_startedAt;
    QDateTime m_endedAt;
    std::optional<QString> m_notes;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
    QString m_kindRaw = QStringLiteral("break");
};
