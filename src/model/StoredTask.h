/*
 * Declares the task record, which holds its own fields and a pointer to at most one project, and
 * finds its entries and favourites through the store instead of keeping lists. Code outside the
 * class gets a filled task from `init`, since the default constructor is private.
 */
#pragma once

#include "HasTimestamps.h"
#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"

#include <QString>
#include <QUuid>

class StoredEntry;
class StoredFavorite;
class StoredProject;

// A task of a project. Deleting it deletes its favourites and leaves its entries without a task.
class StoredTask final : public Record, public HasTimestamps
{
public:
    // Leaves the fields at their defaults: a null id, an empty name, invalid times and no project.
    explicit StoredTask(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor();
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    static std::shared_ptr<StoredTask> init(const QUuid &id, const QString &name,
                                            const std::shared_ptr<StoredProject> &project);

    QUuid id() const { return m_id; }
    QString name() const { return m_name; }
    void setName(const QString &name) { assign(m_name, name); }
    QDateTime createdAt() const override { return m_createdAt; }
    void setCreatedAt(const QDateTime &instant) override { assign(m_createdAt, instant); }
    QDateTime updatedAt() const override { return m_updatedAt; }
    void setUpdatedAt(const QDateTime &instant) override { assign(m_updatedAt, instant); }
    // Moving a task to another project moves it between the two projects' tasks.
    std::shared_ptr<StoredProject> project() const { return m_project; }
    void setProject(const std::shared_ptr<StoredProject> &project);

    // Returned by value, so changing the vector does not change which entries belong to the task.
    std::vector<std::shared_ptr<StoredEntry>> entries() const;
    std::vector<std::shared_ptr<StoredFavorite>> favorites() const;

private:
    StoredTask() = default;

    QUuid m_id;
    QString m_name;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
    std::shared_ptr<StoredProject> m_project;
};
