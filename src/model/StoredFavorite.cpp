/*
 * Describes the favourite record to the store and builds new ones. A favourite carries only a link
 * to its task and a creation time, which is indexed because it gives the list order.
 */
#include "StoredFavorite.h"

#include "StoredTask.h"
#include "time/AppClock.h"

const RecordDescriptor &StoredFavorite::recordDescriptor()
{
    static const RecordDescriptor descriptor = RecordType<StoredFavorite>("StoredFavorite")
                                                   .id(&StoredFavorite::m_id)
                                                   .attribute("createdAt", &StoredFavorite::m_createdAt)
                                                   .toOne("task", &StoredFavorite::m_task)
                                                   .index({"createdAt"})
                                                   .build();
    return descriptor;
}

std::shared_ptr<StoredFavorite> StoredFavorite::init(const QUuid &id, const std::shared_ptr<StoredTask> &task)
{
    std::shared_ptr<StoredFavorite> favorite(new StoredFavorite);
    favorite->m_id = id;
    // Uses the setter, so the link is made through assignToOne here as well as in later changes.
    favorite->setTask(task);
    // Also the new favourite's place in the list, in UTC.
    favorite->m_createdAt = AppClock::now().toUTC();
    return favorite;
}

void StoredFavorite::setTask(const std::shared_ptr<StoredTask> &task)
{
    assignToOne(m_task, task);
}
