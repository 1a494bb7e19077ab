/*
 * Creates task records and declares how they are stored and related to a project, entries and
 * favourites. The relation names in the descriptor are the ones `entries()` and `favorites()` ask
 * for, so a rename has to reach both places. `init` returns a task that it has not inserted in a
 * store.
 */
#include "StoredTask.h"

#include "StoredEntry.h"
#include "StoredFavorite.h"
#include "StoredProject.h"
#include "time/AppClock.h"

const RecordDescriptor &StoredTask::recordDescriptor()
{
    // The two delete rules differ on purpose of the data: entries outlive their task, while
    // favourites are removed with it.
    static const RecordDescriptor descriptor = RecordType<StoredTask>("StoredTask")
                                                   .id(&StoredTask::m_id)
                                                   .attribute("name", &StoredTask::m_name)
                                                   .attribute("createdAt", &StoredTask::m_createdAt)
                                                   .attribute("updatedAt", &StoredTask::m_updatedAt)
                                                   .toOne("project", &StoredTask::m_project)
                                                   .toMany<StoredEntry>("entries", "task", DeleteRule::nullify)
                                                   .toMany<StoredFavorite>("favorites", "task", DeleteRule::cascade)
                                                   .build();
    return descriptor;
}

std::shared_ptr<StoredTask> StoredTask::init(const QUuid &id, const QString &name,
                                             const std::shared_ptr<StoredProject> &project)
{
    std::shared_ptr<StoredTask> task(new StoredTask);
    task->m_id = id;
    task->m_name = name;
    // Read once and used twice, so that both times of a new task are equal.
    const QDateTime now = AppClock::now().toUTC();
    task->m_createdAt = now;
    task->m_updatedAt = now;
    task->setProject(project);
    return task;
}

std::vector<std::shared_ptr<StoredEntry>> StoredTask::entries() const
{
    return related<StoredEntry>("entries");
}

std::vector<std::shared_ptr<StoredFavorite>> StoredTask::favorites() const
{
    return related<StoredFavorite>("favorites");
}

void StoredTask::setProject(const std::shared_ptr<StoredProject> &project)
{
    assignToOne(m_project, project);
}
