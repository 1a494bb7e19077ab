#include "EntryRecovery.h"

#include "StoredEntry.h"
#include "StoredProject.h"
#include "StoredRecoverableEntry.h"
#include "StoredTask.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"

namespace EntryRecovery {

namespace {

QString descriptionKey(RestoreError::Kind kind)
{
    switch (kind) {
    case RestoreError::Kind::expired:
        return textKey("recovery.error.expired");
    case RestoreError::Kind::duplicate:
        return textKey("recovery.error.duplicate");
    }
    Q_UNREACHABLE();
}

std::optional<QUuid> idOf(const std::shared_ptr<StoredProject> &project)
{
    return project ? std::optional(project->id()) : std::nullopt;
}

std::optional<QUuid> idOf(const std::shared_ptr<StoredTask> &task)
{
    return task ? std::optional(task->id()) : std::nullopt;
}

// Same start, same recorded length (a running entry never matches), same project and task. Notes and
// the home flag count only when `withDetails`.
bool isDuplicate(const StoredEntry &entry, const RecoverableEntryContents &contents, qint64 duration, bool withDetails)
{
    if (!(entry.startedAt() == contents.startedAt && entry.durationSeconds() == std::optional(duration)
          && idOf(entry.project()) == contents.projectID && idOf(entry.task()) == contents.taskID))
        return false;
    return !withDetails
           || (entry.notes().value_or(QString()) == contents.notes.value_or(QString())
               && entry.fromHome() == contents.fromHome);
}

// A locked entry's edit is kept beside the entry that took its place, which may differ from it in
// nothing but its notes or home flag: those count, or that edit could never come back.
bool comparesDetails(const StoredRecoverableEntry &record)
{
    return record.reason() == EntryRecoveryReason::remoteLockWithLocalChanges;
}

// The entry whose change the server replaced, when it still has the snapshot's day, times, project
// and task: what the change can differ in then is its notes and home flag, and those go back onto
// it. None for any other archive, or once the entry was moved, changed in those or deleted.
std::shared_ptr<StoredEntry> entryTakingDetails(const StoredRecoverableEntry &record,
                                                const RecoverableEntryContents &contents, StoreContext &context)
{
    if (record.reason() != EntryRecoveryReason::unconfirmedChangeReplaced)
        return nullptr;
    const auto found = context.fetch<StoredEntry>(FetchDescriptor(field("id") == record.originalLocalID(), {}, 1));
    if (found.empty())
        return nullptr;
    const auto &entry = found.front();
    const bool sameTimes = entry->spentDate() == contents.spentDate && entry->startedAt() == contents.startedAt
                           && entry->durationSeconds() == contents.durationSeconds;
    const bool samePlace = idOf(entry->project()) == contents.projectID && idOf(entry->task()) == contents.taskID;
    return sameTimes && samePlace ? entry : nullptr;
}

template <typename T>
std::shared_ptr<T> fetchByID(StoreContext &context, const std::optional<QUuid> &id)
{
    if (!id)
        return nullptr;
    const auto found = context.fetch<T>(FetchDescriptor(field("id") == *id, {}, 1));
    return found.empty() ? nullptr : found.front();
}

} // namespace

RestoreError::RestoreError(Kind kind) : AppError(descriptionKey(kind), {}), m_kind(kind) {}

qint64 archivedDuration(const RecoverableEntryContents &contents, const QDateTime &archivedAt)
{
    if (contents.durationSeconds)
        return *contents.durationSeconds;
    if (contents.startedAt)
        return std::max<qint64>(0, contents.startedAt->secsTo(archivedAt));
    return 0;
}

std::shared_ptr<StoredEntry> restore(const std::shared_ptr<StoredRecoverableEntry> &record, StoreContext &context,
                                     const QDateTime &now)
{
    if (!(record->expiresAt() > now))
        throw RestoreError(RestoreError::Kind::expired);
    const RecoverableEntryContents contents = record->contents();
    if (const auto entry = entryTakingDetails(*record, contents, context)) {
        if (entry->notes().value_or(QString()) == contents.notes.value_or(QString())
            && entry->fromHome() == contents.fromHome)
            throw RestoreError(RestoreError::Kind::duplicate);
        entry->setNotes(contents.notes);
        entry->setFromHome(contents.fromHome);
        context.deleteRecord(record);
        return entry;
    }
    const qint64 duration = archivedDuration(contents, record->archivedAt());

    const bool withDetails = comparesDetails(*record);
    for (const auto &entry : context.fetch<StoredEntry>(FetchDescriptor(field("spentDate") == contents.spentDate))) {
        if (isDuplicate(*entry, contents, duration, withDetails))
            throw RestoreError(RestoreError::Kind::duplicate);
    }

    // Every read happens before the entry is made, so an error leaves nothing behind.
    const auto project = fetchByID<StoredProject>(context, contents.projectID);
    auto task = fetchByID<StoredTask>(context, contents.taskID);
    if (task && (!project || !task->project() || task->project()->id() != project->id()))
        task = nullptr;

    auto entry = contents.startedAt
                     ? StoredEntry::init(QUuid::createUuid(), contents.spentDate, *contents.startedAt,
                                         contents.startedAt->addSecs(duration), contents.notes, contents.fromHome)
                     : StoredEntry::initDuration(QUuid::createUuid(), contents.spentDate, duration, contents.notes,
                                                 contents.fromHome);
    entry->setProject(project);
    entry->setTask(task);
    context.insert(entry);
    context.deleteRecord(record);
    return entry;
}

} // namespace EntryRecovery
