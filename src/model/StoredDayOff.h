/*
 * Declares a record that ties time off to a day key, with an optional length in seconds. It holds
 * no link to other records, so the day key alone places it in the calendar.
 */
#pragma once

#include "HasTimestamps.h"
#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"

#include <QString>
#include <QUuid>
#include <optional>

// A day, or part of one, taken off. Several records may share a day key.
class StoredDayOff final : public Record, public HasTimestamps
{
public:
    // Leaves the fields at their defaults and does not stamp the record, unlike init.
    explicit StoredDayOff(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor();
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    static std::shared_ptr<StoredDayOff> init(const QUuid &id, const QString &date,
                                              const std::optional<qint64> &secondsOff);

    // Identity lies in this id and not in the date, which can be changed later.
    QUuid id() const { return m_id; }
    QString date() const { return m_date; }
    void setDate(const QString &dayKey) { assign(m_date, dayKey); }
    // Absent means the whole day.
    std::optional<qint64> secondsOff() const { return m_secondsOff; }
    // Passing std::nullopt turns a partial day into a whole one; passing 0 does not.
    void setSecondsOff(const std::optional<qint64> &seconds) { assign(m_secondsOff, seconds); }
    QDateTime createdAt() const override { return m_createdAt; }
    void setCreatedAt(const QDateTime &instant) override { assign(m_createdAt, instant); }
    QDateTime updatedAt() const override { return m_updatedAt; }
    void setUpdatedAt(const QDateTime &instant) override { assign(m_updatedAt, instant); }

private:
    StoredDayOff() = default;

    QUuid m_id;
    QString m_date;
    std::optional<qint64> m_secondsOff;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
};
