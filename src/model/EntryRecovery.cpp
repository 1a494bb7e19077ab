#include "EntryRecovery.h"

#include "StoredEntry.h"
#include "StoredProject.h"
#include "StoredRecoverableEntry.h"
#include "StoredTask.h"
#include "platform/store/StoreContext.h"

#include <algorithm>

namespace EntryRecovery {

namespace {

template <typename T>
std::optional<QUuid> idOf(const std::shared_ptr<T> &record)
{
    return record ? std::optional(record->id()) : std::nullopt;
}

template <typename T>
std::shared_ptr<T> fetchByID(StoreContext &context, const QUuid &id)
{
    const auto found = context.fetch<T>(FetchDescriptor(field("id") == id, {}, 1));
    return found.empty() ? nullptr : found.front();
}

} // namespace

qint64 archivedDuration(const RecoverableEntryContents &contents, const QDateTime &archivedAt)
{
    if (contents.durationSeconds)
        return *contents.durationSeconds;
    if (contents.startedAt)
        return std::max<qint64>(0, contents.startedAt->secsTo(archivedAt));
    return 0;
}

bool isDuplicate(const StoredEntry &entry, const RecoverableEntryContents &contents, qint64 duration)
{
    return entry.startedAt() == contents.startedAt && entry.durationSeconds() == duration
           && idOf(entry.project()) == contents.projectID && idOf(entry.task()) == contents.taskID;
}

std::shared_ptr<StoredEntry> restore(const std::shared_ptr<StoredRecoverableEntry> &archive, StoreContext &context,
                                     const QDateTime &now)
{
    if (!(archive->expiresAt() > now))
        throw RestoreError::expired();
    const RecoverableEntryContents contents = archive->contents();
    const qint64 duration = archivedDuration(contents, archive->archivedAt());

    const auto sameDay = context.fetch<StoredEntry>(FetchDescriptor(field("spentDate") == contents.spentDate));
    if (std::any_of(sameDay.begin(), sameDay.end(),
                    [&](const auto &entry) { return isDuplicate(*entry, contents, duration); }))
        throw RestoreError::duplicate();

    const auto project = contents.projectID ? fetchByID<StoredProject>(context, *contents.projectID) : nullptr;
    auto task = contents.taskID ? fetchByID<StoredTask>(context, *contents.taskID) : nullptr;
    if (task && (!project || idOf(task->project()) != project->id()))
        task = nullptr;

    const QUuid id = QUuid::createUuid();
    const auto entry = contents.startedAt
                           ? StoredEntry::init(id, contents.spentDate, *contents.startedAt,
                                               contents.startedAt->addSecs(duration), contents.notes, contents.fromHome)
                           : StoredEntry::initDuration(id, contents.spentDate, std::max<qint64>(duration, 0),
                                                       contents.notes, contents.fromHome);
    entry->setProject(project);
    entry->setTask(task);
    context.insert(entry);
    context.deleteRecord(archive);
    return entry;
}

} // namespace EntryRecovery
