/*
 * Declares a small record that points at a task, so marking a favourite leaves the task's own
 * fields alone. It has no update time and does not take part in HasTimestamps.
 */
#pragma once

#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"

#include <QDateTime>
#include <QUuid>

class StoredTask;

// Marks a task as a favourite; favourites are listed by `createdAt`.
class StoredFavorite final : public Record
{
public:
    explicit StoredFavorite(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor();
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    static std::shared_ptr<StoredFavorite> init(const QUuid &id, const std::shared_ptr<StoredTask> &task);

    QUuid id() const { return m_id; }
    QDateTime createdAt() const { return m_createdAt; }
    // Changing this moves the favourite in the list.
    void setCreatedAt(const QDateTime &instant) { assign(m_createdAt, instant); }
    std::shared_ptr<StoredTask> task() const { return m_task; }
    void setTask(const std::shared_ptr<StoredTask> &task);

private:
    // Private, so that other code goes through init.
    StoredFavorite() = default;

    QUuid m_id;
    QDateTime m_createdAt;
    std::shared_ptr<StoredTask> m_task;
};
