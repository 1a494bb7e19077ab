#include "PullApplier.h"

#include "ServerDates.h"
#include "ServerFeedData.h"
#include "ServerLocalRecords.h"
#include "ServerPushData.h"
#include "SyncMutation.h"
#include "net/JsonDecodingError.h"
#include "model/StoredBreak.h"
#include "model/StoredClient.h"
#include "model/StoredDayOff.h"
#include "model/StoredEntry.h"
#include "model/StoredFavorite.h"
#include "model/StoredProject.h"
#include "model/StoredRecoverableEntry.h"
#include "model/StoredTask.h"
#include "model/StoredTevraChangeBase.h"
#include "model/StoredTevraConfirmedDeletion.h"
#include "model/StoredTevraDeletedProject.h"
#include "model/StoredTevraEntryClearedWithProject.h"
#include "model/StoredTevraKeptRecord.h"
#include "model/StoredTevraOwnCreate.h"
#include "model/StoredTevraPendingReference.h"
#include "model/StoredTevraSentChange.h"
#include "model/StoredTevraSyncRecord.h"
#include "model/StoredTevraTaskDeletedWithProject.h"
#include "model/StoredTevraTaskKeptValues.h"
#include "platform/store/Predicate.h"
#include "prefs/Log.h"
#include "text/UuidText.h"
#include "time/AppClock.h"
#include "time/DayKey.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>

namespace {

// The UUIDs of the texts that read as one, each once.
QList<QUuid> pulledUUIDs(const QList<std::optional<QString>> &texts)
{
    QSet<QUuid> ids;
    for (const auto &text : texts) {
        if (const auto id = text ? uuidFromText(*text) : std::nullopt)
            ids.insert(*id);
    }
    return ids.values();
}

template <typename DTO>
void appendIDs(QList<std::optional<QString>> &texts, const QList<DTO> &records)
{
    for (const DTO &record : records)
        texts.append(record.id);
}

// The kind a reference field names.
SyncRecordKind targetKind(const QString &fieldName)
{
    if (fieldName == QLatin1String("clientId"))
        return SyncRecordKind::client;
    return fieldName == QLatin1String("projectId") ? SyncRecordKind::project : SyncRecordKind::task;
}

std::optional<QDateTime> parsedDate(const std::optional<QString> &text)
{
    return text ? parseServerDate(*text) : std::nullopt;
}

// Start and duration of a pulled entry from its running flag, seconds, start and end.
void applyTiming(StoredEntry &entry, const EntryDTO &record)
{
    const auto start = parsedDate(record.startedAt);
    if (record.isRunning && start) {
        entry.setInterval(*start, std::nullopt);
    } else if (!start) {
        entry.setDurationOnly(record.seconds);
    } else {
        const QDateTime end = parsedDate(record.endedAt).value_or(start->addSecs(std::max<qint64>(0, record.seconds)));
        entry.setInterval(*start, end);
    }
}

} // namespace

PullApplier::PullApplier(StoreContext &context, const QUuid &profileID, const ChangesResponse &batch)
    : m_context(context), m_profileID(profileID), m_now(AppClock::now().toUTC())
{
    QList<std::optional<QString>> clientTexts, projectTexts, taskTexts, entryTexts, breakTexts, dayOffTexts;
    appendIDs(clientTexts, batch.clients);
    appendIDs(projectTexts, batch.projects);
    appendIDs(taskTexts, batch.tasks);
    appendIDs(entryTexts, batch.entries);
    appendIDs(breakTexts, batch.breaks);
    appendIDs(dayOffTexts, batch.daysOff);

    // Bookkeeping rows are keyed by the records' own kind and id; references need none.
    QStringList keys;
    const auto addKeys = [&keys, &profileID](SyncRecordKind kind, const QList<std::optional<QString>> &texts) {
        for (const QUuid &id : pulledUUIDs(texts))
            keys.append(StoredTevraSyncRecord::makeID(profileID, kind, id));
    };
    addKeys(SyncRecordKind::client, clientTexts);
    addKeys(SyncRecordKind::project, projectTexts);
    addKeys(SyncRecordKind::task, taskTexts);
    addKeys(SyncRecordKind::entry, entryTexts);
    addKeys(SyncRecordKind::break_, breakTexts);
    addKeys(SyncRecordKind::dayOff, dayOffTexts);

    for (const ProjectDTO &project : batch.projects)
        clientTexts.append(project.clientId);
    for (const TaskDTO &task : batch.tasks)
        projectTexts.append(task.projectId);
    for (const EntryDTO &entry : batch.entries) {
        projectTexts.append(entry.projectId);
        taskTexts.append(entry.taskId);
    }

    m_tables.clients = fetchMapByIDs<StoredClient>(context, pulledUUIDs(clientTexts));
    m_tables.projects = fetchMapByIDs<StoredProject>(context, pulledUUIDs(projectTexts));
    m_tables.tasks = fetchMapByIDs<StoredTask>(context, pulledUUIDs(taskTexts));
    m_tables.entries = fetchMapByIDs<StoredEntry>(context, pulledUUIDs(entryTexts));
    m_tables.breaks = fetchMapByIDs<StoredBreak>(context, pulledUUIDs(breakTexts));
    m_tables.daysOff = fetchMapByIDs<StoredDayOff>(context, pulledUUIDs(dayOffTexts));
    m_tables.tevraRecords = fetchMapByIDs<StoredTevraSyncRecord>(context, keys);
    m_bases = fetchMapByIDs<StoredTevraChangeBase>(context, keys);
    m_clearedWithProject = fetchMapByIDs<StoredTevraEntryClearedWithProject>(context, keys);
    QList<std::optional<QString>> pulledTasks;
    appendIDs(pulledTasks, batch.tasks);
    QStringList taskKeys;
    for (const QUuid &id : pulledUUIDs(pulledTasks))
        taskKeys.append(StoredTevraSyncRecord::makeID(profileID, SyncRecordKind::task, id));
    m_deletedWithProject = fetchMapByIDs<StoredTevraTaskDeletedWithProject>(context, taskKeys);
    for (auto &reference :
         context.fetch<StoredTevraPendingReference>(FetchDescriptor(field("connectionID") == profileID)))
        m_pending.insert(reference->id(), reference);
    for (auto &sent : context.fetch<StoredTevraSentChange>(FetchDescriptor(field("connectionID") == profileID)))
        m_sent.insert(sent->id(), sent);
    for (auto &confirmed :
         context.fetch<StoredTevraConfirmedDeletion>(FetchDescriptor(field("connectionID") == profileID)))
        m_confirmedDeletions.insert(confirmed->id(), confirmed);
}

void PullApplier::apply(const ChangesResponse &batch, bool complete)
{
    m_feedRead = complete;
    for (const ClientDTO &record : batch.clients)
        applyClient(record);
    // Deletions after the live projects: a task the batch moves to a project it brings is moved
    // there, not taken with its old project.
    for (const TaskDTO &record : batch.tasks) {
        const auto id = uuidFromText(record.id);
        const auto project = record.projectId ? uuidFromText(*record.projectId) : std::nullopt;
        if (id && project && !record.deletedAt)
            m_taskProjects.insert(*id, *project);
    }
    for (const ProjectDTO &record : batch.projects) {
        if (!record.deletedAt)
            applyProject(record);
    }
    for (const ProjectDTO &record : batch.projects) {
        if (record.deletedAt)
            applyProject(record);
    }
    for (const TaskDTO &record : batch.tasks)
        applyTask(record);
    for (const EntryDTO &record : batch.entries)
        applyEntry(record);
    for (const BreakDTO &record : batch.breaks)
        applyBreak(record);
    for (const DayOffDTO &record : batch.daysOff)
        applyDayOff(record);
    resolvePendingReferences();
    if (complete) {
        dropUnheldReferences();
        settleUnnamedSentChanges();
        settleKeptRecords();
        for (const auto &gone :
             m_context.fetch<StoredTevraDeletedProject>(FetchDescriptor(field("connectionID") == m_profileID)))
            m_context.deleteRecord(gone);
    }
}

bool PullApplier::leftChangesForServer() const
{
    // A task whose project is gone sends nothing while it waits for the rest of the feed.
    return m_changesDue || std::any_of(m_pending.cbegin(), m_pending.cend(), [](const auto &reference) {
               return reference->clearsOnServer() && reference->kind() != SyncRecordKind::task;
           });
}

void PullApplier::dropUnheldReferences()
{
    // The whole feed is read: a target still not held here is one the server holds no live record
    // of (never had, or deleted). The record goes out without the reference, so the server, lenient
    // or refusing, ends with what this device shows. A project kept only beside its task is held. A
    // task never goes out without a project: it waits for its own.
    QList<QUuid> projectIDs;
    for (const auto &reference : std::as_const(m_pending)) {
        if (reference->fieldName() == QLatin1String("projectId"))
            projectIDs.append(reference->targetID());
    }
    const auto held = fetchMapByIDs<StoredProject>(m_context, projectIDs);
    for (auto reference = m_pending.begin(); reference != m_pending.end();) {
        if ((*reference)->kind() == SyncRecordKind::task) {
            ++reference;
            continue;
        }
        if ((*reference)->fieldName() == QLatin1String("projectId") && held.contains((*reference)->targetID())) {
            m_context.deleteRecord(*reference);
            reference = m_pending.erase(reference);
            continue;
        }
        (*reference)->clearOnServer();
        ++reference;
    }
}

// ---- Changes sent without an answer ----

void PullApplier::settleSentChange(const QString &rowID)
{
    if (const auto sent = m_sent.take(rowID))
        m_context.deleteRecord(sent);
}

void PullApplier::settleUnnamedSentChanges()
{
    if (m_sent.isEmpty())
        return;
    const auto rows = fetchMapByIDs<StoredTevraSyncRecord>(m_context, m_sent.keys());
    for (auto sent = m_sent.cbegin(); sent != m_sent.cend(); ++sent) {
        m_context.deleteRecord(*sent);
        const auto row = rows.value(sent.key());
        if (!row || row->isDeleted())
            continue;
        // The feed names every record changed since the cursor: the server never took this change.
        // A deletion of a record whose create never arrived has nothing to delete; anything else
        // goes out again, in this run.
        if (row->isDeletionPending() && row->serverRev() == 0) {
            m_context.deleteRecord(row);
            continue;
        }
        row->setIsDirty(true);
        m_changesDue = true;
    }
    m_sent.clear();
}

void PullApplier::settleKeptRecords()
{
    const auto kept = m_context.fetch<StoredTevraKeptRecord>(FetchDescriptor(field("connectionID") == m_profileID));
    if (kept.empty())
        return;
    QStringList rowIDs;
    for (const auto &record : kept) {
        rowIDs.append(record->id());
        m_context.deleteRecord(record);
    }
    // The feed names every record the server holds: one it never named was never there, and its
    // deletion has nothing to delete.
    for (const auto &row : fetchByIDs<StoredTevraSyncRecord>(m_context, rowIDs)) {
        if (row->isDeletionPending() && row->serverRev() == 0 && !m_sent.contains(row->id()))
            m_context.deleteRecord(row);
    }
}

// ---- References to records not held yet ----

void PullApplier::keepReference(SyncRecordKind kind, const QUuid &id, const QString &fieldName,
                                const std::optional<QString> &text, bool resolved)
{
    const QString key = StoredTevraPendingReference::makeID(m_profileID, kind, id, fieldName);
    const auto target = text ? uuidFromText(*text) : std::nullopt;
    if (resolved || !target) {
        if (const auto kept = m_pending.take(key))
            m_context.deleteRecord(kept);
        return;
    }
    // A server that keeps references to records it deleted is told the record holds none.
    const QUuid kept = m_deleted.contains(*target) ? QUuid() : *target;
    if (const auto existing = m_pending.value(key)) {
        existing->setTargetID(kept);
        return;
    }
    auto made = StoredTevraPendingReference::init(m_profileID, kind, id, fieldName, kept);
    m_context.insert(made);
    m_pending.insert(key, made);
}

void PullApplier::clearOnServer(SyncRecordKind kind, const QUuid &id, const QString &fieldName)
{
    const QString key = StoredTevraPendingReference::makeID(m_profileID, kind, id, fieldName);
    if (const auto existing = m_pending.value(key)) {
        existing->clearOnServer();
        return;
    }
    auto made = StoredTevraPendingReference::init(m_profileID, kind, id, fieldName, QUuid());
    m_context.insert(made);
    m_pending.insert(key, made);
}

void PullApplier::clearReferencesTo(const Record &deleted)
{
    // The store's delete rule clears what names the deleted record here; a server that keeps such
    // references learns it from these records. One that clears them itself sends them cleared, which
    // settles the reference before it goes out.
    const auto clear = [this](SyncRecordKind kind, const auto &records, const QString &fieldName) {
        for (const auto &record : records)
            clearOnServer(kind, record->id(), fieldName);
    };
    if (const auto *project = dynamic_cast<const StoredProject *>(&deleted)) {
        clear(SyncRecordKind::entry, m_context.fetch<StoredEntry>(FetchDescriptor(field("project") == *project)),
              QStringLiteral("projectId"));
        const auto tasks = project->tasks();
        if (!tasks.empty())
            clear(SyncRecordKind::entry, m_context.fetch<StoredEntry>(FetchDescriptor(field("task").in(tasks))),
                  QStringLiteral("taskId"));
    } else if (const auto *task = dynamic_cast<const StoredTask *>(&deleted)) {
        clear(SyncRecordKind::entry, m_context.fetch<StoredEntry>(FetchDescriptor(field("task") == *task)),
              QStringLiteral("taskId"));
    } else if (const auto *client = dynamic_cast<const StoredClient *>(&deleted)) {
        clear(SyncRecordKind::project, m_context.fetch<StoredProject>(FetchDescriptor(field("client") == *client)),
              QStringLiteral("clientId"));
    }
}

void PullApplier::resolvePendingReferences()
{
    if (m_pending.isEmpty())
        return;
    QList<QUuid> clientIDs, projectIDs, taskIDs, entryIDs;
    for (const auto &reference : std::as_const(m_pending)) {
        const auto kind = reference->kind();
        (kind == SyncRecordKind::project ? projectIDs
         : kind == SyncRecordKind::task  ? taskIDs
                                         : entryIDs)
            .append(reference->localID());
        const SyncRecordKind target = targetKind(reference->fieldName());
        (target == SyncRecordKind::client    ? clientIDs
         : target == SyncRecordKind::project ? projectIDs
                                             : taskIDs)
            .append(reference->targetID());
    }
    const auto clients = fetchMapByIDs<StoredClient>(m_context, clientIDs);
    const auto projects = fetchMapByIDs<StoredProject>(m_context, projectIDs);
    const auto tasks = fetchMapByIDs<StoredTask>(m_context, taskIDs);
    const auto entries = fetchMapByIDs<StoredEntry>(m_context, entryIDs);
    // A target deleted here is gone as soon as its deletion reaches the server: the record goes out
    // holding none, beside that deletion.
    QStringList targetKeys;
    for (const auto &reference : std::as_const(m_pending))
        targetKeys.append(
            StoredTevraSyncRecord::makeID(m_profileID, targetKind(reference->fieldName()), reference->targetID()));
    QSet<QUuid> deletedHere;
    for (const auto &row : fetchByIDs<StoredTevraSyncRecord>(m_context, targetKeys)) {
        if (row->isDeletionPending())
            deletedHere.insert(row->localID());
    }

    // An entry's project before its task, so the task is checked against the project it joins.
    auto pending = m_pending.values();
    std::sort(pending.begin(), pending.end(),
              [](const auto &a, const auto &b) { return a->fieldName() < b->fieldName(); });
    const auto drop = [this](const std::shared_ptr<StoredTevraPendingReference> &reference) {
        m_pending.remove(reference->id());
        m_context.deleteRecord(reference);
    };
    // Entries whose kept project is gone: the task kept with it was that project's and goes too.
    QSet<QUuid> projectGone;
    for (const auto &reference : pending) {
        const QUuid target = reference->targetID();
        const QString &name = reference->fieldName();
        const bool isProject = reference->kind() == SyncRecordKind::project;
        const auto project = isProject ? projects.value(reference->localID()) : nullptr;
        const auto entry = reference->kind() == SyncRecordKind::entry ? entries.value(reference->localID()) : nullptr;
        if (reference->kind() == SyncRecordKind::task) {
            resolveWaitingTask(reference, tasks.value(reference->localID()), projects.value(target),
                               deletedHere.contains(target) || m_deleted.contains(target));
            continue;
        }
        if (!project && !entry) {
            drop(reference);
            continue;
        }
        if (reference->clearsOnServer() || deletedHere.contains(target) || m_deleted.contains(target)
            || (name == QLatin1String("taskId") && projectGone.contains(reference->localID()))) {
            if (name == QLatin1String("projectId"))
                projectGone.insert(reference->localID());
            reference->clearOnServer();
            continue;
        }
        if (project) {
            if (const auto client = clients.value(target)) {
                if (!project->client())
                    project->setClient(client);
                drop(reference);
            }
        } else if (name == QLatin1String("projectId")) {
            if (const auto held = projects.value(target)) {
                if (!entry->project())
                    entry->setProject(held);
                // Kept while the task that came with it is not here.
                const auto task = m_pending.value(StoredTevraPendingReference::makeID(
                    m_profileID, SyncRecordKind::entry, entry->id(), QStringLiteral("taskId")));
                if (!task || task->clearsOnServer() || tasks.contains(task->targetID()))
                    drop(reference);
            }
        } else if (const auto task = tasks.value(target); task && task->project()) {
            // A task held without a project counts as not here yet: the entry takes it once it joins.
            const QString projectKey = StoredTevraPendingReference::makeID(m_profileID, SyncRecordKind::entry,
                                                                           entry->id(), QStringLiteral("projectId"));
            if (!entry->project() && m_pending.contains(projectKey))
                continue;
            if (!entry->task() && entry->project() && task->project() == entry->project()) {
                entry->setTask(task);
            } else if (!entry->task() && task->project() && task->project() != entry->project()) {
                // Under another project here: a newer revision of the task may still come in this
                // feed and bring it under the entry's. Once the whole feed is read without one, the
                // entry goes out without it.
                if (m_feedRead)
                    reference->clearOnServer();
                continue;
            }
            drop(reference);
        }
    }
}

void PullApplier::resolveWaitingTask(const std::shared_ptr<StoredTevraPendingReference> &reference,
                                     const std::shared_ptr<StoredTask> &task,
                                     const std::shared_ptr<StoredProject> &project, bool projectGone)
{
    const auto drop = [this, &reference] {
        m_pending.remove(reference->id());
        m_context.deleteRecord(reference);
    };
    if (!task) {
        drop();
        return;
    }
    // The project the server holds the task on is gone: the task goes as it did.
    if (projectGone) {
        if (task->project())
            holdWithoutProject({task});
        rememberDeletedProject(reference->targetID());
        reference->clearOnServer();
    }
    if (reference->clearsOnServer()) {
        // A newer revision of the task, under another project or deleted, may still come in this
        // feed: only once the whole feed is read does it go as its project did.
        if (task->project()) {
            drop();
            return;
        }
        if (!m_feedRead)
            return;
        const QString key = StoredTevraSyncRecord::makeID(m_profileID, SyncRecordKind::task, task->id());
        const auto row = m_tables.tevraRecords.contains(key)
                             ? m_tables.tevraRecords.value(key)
                             : fetchMapByIDs<StoredTevraSyncRecord>(m_context, QStringList{key}).value(key);
        if (row && !row->isDeleted())
            removeWaitingTask(task, row);
        else
            drop();
        return;
    }
    // Its project is still to come: the task waits, under the project it has here meanwhile.
    if (!project)
        return;
    task->setProject(project);
    drop();
}

// ---- The frame every record goes through ----

std::shared_ptr<StoredTevraSyncRecord> PullApplier::bookkeeping(SyncRecordKind kind, const QUuid &id)
{
    const QString key = StoredTevraSyncRecord::makeID(m_profileID, kind, id);
    auto row = m_tables.tevraRecords.value(key);
    if (!row) {
        row = StoredTevraSyncRecord::init(m_profileID, kind, id, 0, false, false);
        m_context.insert(row);
        m_tables.tevraRecords.insert(key, row);
    }
    return row;
}

std::optional<PullApplier::Frame> PullApplier::begin(SyncRecordKind kind, const FeedRecordCommon &record)
{
    const auto id = uuidFromText(record.id);
    if (!id)
        return std::nullopt;
    const auto row = bookkeeping(kind, *id);
    if (record.deletedAt) {
        // Read back: later pages show only later revisions. Kept for the rest of this one.
        if (const auto confirmed = m_confirmedDeletions.value(row->id()))
            m_context.deleteRecord(confirmed);
        applyDeletion(kind, *id);
        return std::nullopt;
    }
    // The local deletion goes out based on this revision, in this run; re-creating the row would
    // undo it.
    if (row->isDeletionPending()) {
        settleSentChange(row->id());
        row->setServerRev(record.rev);
        row->setIsDirty(true);
        m_changesDue = true;
        return std::nullopt;
    }
    // A create sent unanswered that the feed names was taken whole, as sent (the id is this
    // device's own): values that differ came after it, from another writer, as after an answered one.
    const bool sent = m_sent.contains(row->id());
    const bool keptUpload = sent && row->serverRev() == 0 && isKeptRecord(row->id());
    const bool editSent = sent && (row->serverRev() != 0 || keptUpload);
    return Frame{*id, row, editSent, sent && !editSent, keptUpload};
}

template <typename DTO>
std::optional<DTO> PullApplier::settle(StoredTevraSyncRecord &row, const DTO &record, const Record *local)
{
    const auto sent = m_sent.take(row.id());
    if (sent)
        m_context.deleteRecord(sent);
    // A create sent unanswered that the feed names was taken: this revision is the first this
    // device knows it by. A record a kept store uploaded counts as made here, as one made since: the
    // revision bounds its create all the same.
    if (sent && row.serverRev() == 0) {
        StoredTevraOwnCreate::note(m_context, row.kind(), row.id(), m_profileID, record.rev);
        m_ownCreates.insert(row.id(), record.rev);
        m_createsNamedByFeed.insert(row.id());
    }
    if (!local) {
        dropChangeBase(row);
        return record;
    }
    const QJsonObject pulled = feedData(record);
    const auto sentData = sent ? SyncMutation::fromText(sent->mutationJSON()).data : std::nullopt;
    const auto base = m_bases.value(row.id());
    QJsonObject sentValues = sentData ? SyncMutation::dataJson(*sentData) : QJsonObject();
    if (!sentData && base) {
        const QJsonObject values = QJsonDocument::fromJson(base->dataJSON().toUtf8()).object();
        if (values.value(StoredTevraChangeBase::sentValuesKey()).toBool()) {
            sentValues = values;
            sentValues.remove(StoredTevraChangeBase::sentValuesKey());
        }
    }
    // Whatever the revision: a dirty row at 0 may be one the server already holds, and its change
    // must go out, not be overwritten.
    if (row.isDirty() && sentValues.isEmpty()) {
        rebase(row, record.rev, pulled);
        return std::nullopt;
    }
    // After a sending whose answer is lost, or may be a replay from before another device's write,
    // only what the user changed since goes out, over the values the feed settles the sending to
    // and on their revision: sent values the user left would undo that write.
    const QJsonObject later = row.isDirty() ? changedSince(row, *local, sentValues) : QJsonObject();
    QJsonObject values = sent ? settleUnanswered(row, *local, *sent, pulled, record.rev, later) : pulled;
    for (auto field = later.begin(); field != later.end(); ++field)
        values.insert(field.key(), *field);
    if (values != pulled) {
        if (const auto merged = withValues(record, values)) {
            m_goingOutAgain.insert(row.id(), pulled);
            return merged;
        }
        // Values that do not read as a record: the change here goes out whole.
        if (row.isDirty()) {
            rebase(row, record.rev, pulled);
            return std::nullopt;
        }
    }
    dropChangeBase(row);
    return record;
}

void PullApplier::rebase(StoredTevraSyncRecord &row, qint64 rev, const QJsonObject &pulled)
{
    row.setServerRev(rev);
    keepChangeBase(row, pulled);
    m_changesDue = true;
}

void PullApplier::keepChangeBase(const StoredTevraSyncRecord &row, const QJsonObject &values)
{
    const QString json = QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
    if (const auto base = m_bases.value(row.id())) {
        base->setDataJSON(json);
        return;
    }
    auto made = StoredTevraChangeBase::init(row.id(), m_profileID, json);
    m_context.insert(made);
    m_bases.insert(row.id(), made);
}

void PullApplier::dropChangeBase(const StoredTevraSyncRecord &row)
{
    if (const auto base = m_bases.take(row.id()))
        m_context.deleteRecord(base);
}

namespace {

bool holds(const QJsonObject &values, const QJsonObject &other, const QStringList &keys)
{
    return std::all_of(keys.cbegin(), keys.cend(),
                       [&](const QString &key) { return values.value(key) == other.value(key); });
}

struct ChangedField {
    // As the recovery of an entry's replaced change names what it restores.
    QString name;
    QStringList keys;
};

// Fields that go together: another device writes one of them with the others as it holds them, so
// a change of one is settled with the rest.
struct ChangedGroup {
    // The fields of the group the change altered.
    QStringList names;
    // The keys of every field of the group.
    QStringList keys;
};

// What a change altered of the values it started from, both as a push sends them: each group of
// fields it altered (an entry's timing, its project and task; a break's day and times), every
// other field a group of its own.
QList<ChangedGroup> alteredFields(SyncRecordKind kind, const QJsonObject &before, const QJsonObject &sent)
{
    QList<QList<ChangedField>> groups;
    if (kind == SyncRecordKind::entry) {
        groups = {{{QStringLiteral("times"),
                    {QStringLiteral("spentDate"), QStringLiteral("startedAt"), QStringLiteral("endedAt"),
                     QStringLiteral("isRunning"), QStringLiteral("seconds")}}},
                  {{QStringLiteral("project"), {QStringLiteral("projectId")}},
                   {QStringLiteral("task"), {QStringLiteral("taskId")}}},
                  {{QStringLiteral("notes"), {QStringLiteral("notes")}}},
                  {{QStringLiteral("fromHome"), {QStringLiteral("fromHome")}}}};
    } else {
        const QStringList together = kind == SyncRecordKind::break_
                                         ? QStringList{QStringLiteral("spentDate"), QStringLiteral("startedAt"),
                                                       QStringLiteral("endedAt")}
                                         : QStringList{};
        groups.append(QList<ChangedField>());
        for (const QString &key : sent.keys()) {
            if (together.contains(key))
                groups.front().append(ChangedField{key, {key}});
            else if (key != QLatin1String("id"))
                groups.append(QList<ChangedField>{{key, {key}}});
        }
    }
    QList<ChangedGroup> altered;
    for (const auto &group : std::as_const(groups)) {
        ChangedGroup changed;
        for (const ChangedField &field : group) {
            changed.keys.append(field.keys);
            if (!holds(before, sent, field.keys))
                changed.names.append(field.name);
        }
        if (!changed.names.isEmpty())
            altered.append(changed);
    }
    return altered;
}

// Whether the change stopped a timer still going in the values it started from. The clock's own
// carry-over past midnight ends the day's part where the part it carried on begins: no one stopped
// the timer there.
bool stoppedTimer(const std::shared_ptr<StoredTevraChangeBase> &base, const QJsonObject &sent, const StoredEntry &entry,
                  StoreContext &context)
{
    const QString running = QStringLiteral("isRunning");
    if (!(base && QJsonDocument::fromJson(base->dataJSON().toUtf8()).object().value(running).toBool()
          && !sent.value(running).toBool()))
        return false;
    const QJsonValue endText = sent.value(QStringLiteral("endedAt"));
    const auto end = endText.isString() ? parseServerDate(endText.toString()) : std::nullopt;
    const auto carried =
        context.fetch<StoredEntry>(FetchDescriptor(field("id") == StoredEntry::carriedOnID(entry.id()), {}, 1));
    // Whole seconds on the wire.
    return !(end && !carried.empty() && carried.front()->startedAt()
             && qAbs(end->msecsTo(*carried.front()->startedAt())) < 1000);
}

} // namespace

QJsonObject PullApplier::settleUnanswered(const StoredTevraSyncRecord &row, const Record &local,
                                          const StoredTevraSentChange &sent, const QJsonObject &pulled, qint64 rev,
                                          const QJsonObject &later)
{
    // A create the server holds is this device's own (the id is its own): taken as sent.
    const SyncMutation mutation = SyncMutation::fromText(sent.mutationJSON());
    if (!mutation.baseRev || !mutation.data)
        return pulled;
    QJsonObject sentData = SyncMutation::dataJson(*mutation.data);
    const auto *entry = dynamic_cast<const StoredEntry *>(&local);
    const auto base = m_bases.value(row.id());
    const QJsonObject before = base ? QJsonDocument::fromJson(base->dataJSON().toUtf8()).object() : QJsonObject();
    // An entry's project and task its project's deletion here cleared, which another client has
    // moved since, are no write of the user's: they read as found.
    if (m_clearingsGivenWay.contains(row.id())) {
        for (const QString &key : {QStringLiteral("projectId"), QStringLiteral("taskId")})
            sentData.insert(key, (base ? before : pulled).value(key));
    }
    // What the user changed since the sending goes out over the feed's values: none of it is lost.
    QJsonObject seen = pulled;
    for (auto field = later.begin(); field != later.end(); ++field)
        seen.insert(field.key(), sentData.value(field.key()));
    if (!base) {
        // Without the values it started from, only the whole record tells.
        if (entry && seen != sentData)
            StoredRecoverableEntry::archiveReplacedChange(*entry, m_profileID, m_context, m_now);
        return pulled;
    }
    // A reference the change moved, which the server cleared as the record it left was deleted, is
    // of the deletion's making, not a write: it reads as the value the change started from, and the
    // clearing shows the change had not arrived by then. A move to a record deleted too is not
    // sent again.
    bool clearedByDeletion = false;
    for (const QString &key : {QStringLiteral("clientId"), QStringLiteral("projectId"), QStringLiteral("taskId")}) {
        const QJsonValue from = before.value(key);
        const QJsonValue to = sentData.value(key);
        if (!seen.value(key).isNull() || !from.isString() || from == to)
            continue;
        const auto left = uuidFromText(from.toString());
        const auto chosen = to.isString() ? uuidFromText(to.toString()) : std::nullopt;
        if (left && deletedByFeed(row, key, *left) && clearedAfterDeletion(key, *left, rev)
            && !(chosen && deletedByFeed(row, key, *chosen))) {
            seen.insert(key, from);
            clearedByDeletion = true;
        }
    }
    // Of the groups altered, the names of those the server does not hold as sent.
    QStringList notHeld, held, keys, stillAtBase;
    bool arrived = true, untouched = true, writtenOver = false;
    for (const ChangedGroup &group : alteredFields(row.kind(), before, sentData)) {
        keys.append(group.keys);
        const bool atSent = holds(seen, sentData, group.keys);
        (atSent ? held : notHeld).append(group.names);
        const bool atBase = holds(seen, before, group.keys);
        arrived = arrived && atSent;
        untouched = untouched && atBase;
        writtenOver = writtenOver || (!atSent && !atBase);
        if (atBase)
            stillAtBase.append(group.keys);
    }
    if (arrived)
        return pulled;
    // A group at the values sent lost nothing, whoever wrote it. The rest, still as the change found
    // them, go out again: beside such a group, or while another device wrote other fields, that
    // write was made without the change. All of them as found and nothing else changed: another
    // device put them back, which stands.
    const auto pulledKeys = pulled.keys();
    const bool othersWritten = std::any_of(pulledKeys.cbegin(), pulledKeys.cend(), [&](const QString &key) {
        return !keys.contains(key) && pulled.value(key) != before.value(key);
    });
    if (!writtenOver && (!untouched || othersWritten || clearedByDeletion)) {
        QJsonObject values = pulled;
        for (const QString &key : std::as_const(stillAtBase))
            values.insert(key, sentData.value(key));
        return values;
    }
    // Written over by another device, after the change or instead of it: without the answer no one
    // can tell, so an entry's change stays recoverable, and the user is told. A group the server
    // holds as sent lost nothing: only the rest is kept.
    if (entry)
        StoredRecoverableEntry::archiveReplacedChange(*entry, m_profileID, m_context, m_now, notHeld,
                                                      notHeld.contains(QLatin1String("times"))
                                                          && stoppedTimer(base, sentData, *entry, m_context),
                                                      held);
    return pulled;
}

QJsonObject PullApplier::changedSince(const StoredTevraSyncRecord &row, const Record &local,
                                      const QJsonObject &sentData)
{
    // As a push would send the record now: with the references kept for records not held here.
    auto data = pushData(local);
    withKeptReferences(data, row.kind(), [&](const QString &name) {
        return m_pending.value(StoredTevraPendingReference::makeID(m_profileID, row.kind(), row.localID(), name));
    });
    QJsonObject now = SyncMutation::dataJson(data);
    // A reference cleared with a record the feed deleted is the deletion's, not the user's.
    for (const QString &key : {QStringLiteral("clientId"), QStringLiteral("projectId"), QStringLiteral("taskId")}) {
        const QJsonValue was = sentData.value(key);
        const auto id = was.isString() ? uuidFromText(was.toString()) : std::nullopt;
        if (now.value(key).isNull() && id && deletedByFeed(row, key, *id))
            now.insert(key, was);
    }
    QJsonObject later;
    for (const ChangedGroup &group : alteredFields(row.kind(), sentData, now)) {
        for (const QString &key : group.keys)
            later.insert(key, now.value(key));
    }
    return later;
}

bool PullApplier::deletedByFeed(const StoredTevraSyncRecord &row, const QString &fieldName, const QUuid &id)
{
    if (m_deleted.contains(id))
        return true;
    // A record the change named was held here. Gone with its bookkeeping, it was deleted: on an
    // earlier page, or in a run cut short since. The store tells it across pages and restarts.
    // One the record waits for from the feed, or deleted here and not out yet, is not.
    const auto kept =
        m_pending.value(StoredTevraPendingReference::makeID(m_profileID, row.kind(), row.localID(), fieldName));
    if (kept && kept->targetID() == id)
        return false;
    const SyncRecordKind kind = targetKind(fieldName);
    const QString key = StoredTevraSyncRecord::makeID(m_profileID, kind, id);
    if (m_tables.tevraRecords.contains(key)
        || !fetchMapByIDs<StoredTevraSyncRecord>(m_context, QStringList{key}).isEmpty())
        return false;
    return !fetchLocalRecords(m_context, kind, {id}).contains(id);
}

bool PullApplier::clearedAfterDeletion(const QString &fieldName, const QUuid &id, qint64 rev) const
{
    // The server clears what names a deleted record at a revision after the deletion's. Of a
    // deletion from here, a clearing at its revision or before it was another writer's, made
    // without it. Another device's deletion goes out after its own clearings, so there the
    // revisions tell nothing, and the clearing reads as the deletion's.
    const auto confirmed =
        m_confirmedDeletions.value(StoredTevraSyncRecord::makeID(m_profileID, targetKind(fieldName), id));
    return !confirmed || rev > confirmed->revision();
}

template <typename DTO>
std::optional<DTO> PullApplier::withValues(const DTO &record, const QJsonObject &values)
{
    QJsonObject json = values;
    json.insert(QStringLiteral("id"), record.id);
    json.insert(QStringLiteral("rev"), record.rev);
    if (record.createdAt)
        json.insert(QStringLiteral("createdAt"), *record.createdAt);
    if (record.updatedAt)
        json.insert(QStringLiteral("updatedAt"), *record.updatedAt);
    try {
        return DTO::fromJson(json);
    } catch (const JsonDecodingError &error) {
        qCCritical(Log::sync).noquote() << QStringLiteral("A change of %1 cannot go out again: %2")
                                               .arg(record.id, error.logDescription());
        return std::nullopt;
    }
}

void PullApplier::finish(HasTimestamps &model, StoredTevraSyncRecord &row, const FeedRecordCommon &record)
{
    const QDateTime updated = parsedDate(record.updatedAt).value_or(m_now);
    model.setUpdatedAt(updated);
    // The server holds a record as made when it first got it: one this device made before it could
    // send it (a part the clock carried over midnight while offline) keeps the time it was made.
    if (const auto created = parsedDate(record.createdAt))
        model.setCreatedAt(std::min(model.createdAt(), *created));
    else if (model.createdAt() > updated)
        model.setCreatedAt(updated);

    row.setServerRev(record.rev);
    row.setIsDirty(false);
    row.setIsDeletionPending(false);
    if (const auto again = m_goingOutAgain.find(row.id()); again != m_goingOutAgain.end()) {
        row.setIsDirty(true);
        rebase(row, record.rev, *again);
        m_goingOutAgain.erase(again);
    }
}

template <typename T>
std::shared_ptr<T> PullApplier::resolve(const QHash<QUuid, std::shared_ptr<T>> &map, const std::optional<QString> &text)
{
    const auto id = text ? uuidFromText(*text) : std::nullopt;
    return id ? map.value(*id) : nullptr;
}

// ---- Deletions ----

void PullApplier::applyDeletion(SyncRecordKind kind, const QUuid &id)
{
    const QString key = StoredTevraSyncRecord::makeID(m_profileID, kind, id);
    const auto row = m_tables.tevraRecords.take(key);
    // An edit out without an answer may never have reached the server: kept as one not sent yet. So
    // is a create uploading a kept record, which the server may have held before it. A first create
    // did: another device deletes only what the server holds.
    const auto sent = m_sent.value(key);
    const bool changedHere =
        row
        && (row->isDirty()
            || (sent && (SyncMutation::fromText(sent->mutationJSON()).baseRev || isKeptRecord(key))));
    m_deleted.insert(id);
    settleSentChange(key);
    if (const auto base = m_bases.take(key))
        m_context.deleteRecord(base);
    if (const auto noted = m_deletedWithProject.take(key))
        m_context.deleteRecord(noted);
    if (const auto noted = m_clearedWithProject.take(key))
        m_context.deleteRecord(noted);
    std::shared_ptr<Record> local;
    switch (kind) {
    case SyncRecordKind::client:
        local = m_tables.clients.take(id);
        break;
    case SyncRecordKind::project:
        if (const auto project = m_tables.projects.take(id)) {
            holdTasksOfDeletedProject(*project);
            local = project;
        }
        break;
    case SyncRecordKind::task:
        local = m_tables.tasks.take(id);
        break;
    case SyncRecordKind::entry:
        if (const auto entry = m_tables.entries.take(id)) {
            // The deletion wins, but unpushed edits stay recoverable.
            if (changedHere)
                StoredRecoverableEntry::archiveServerDeletion(*entry, m_profileID, m_context, m_now);
            local = entry;
        }
        break;
    case SyncRecordKind::break_:
        local = m_tables.breaks.take(id);
        break;
    case SyncRecordKind::dayOff:
        local = m_tables.daysOff.take(id);
        break;
    }
    if (local) {
        clearReferencesTo(*local);
        m_context.deleteRecord(local);
    }
    if (row)
        m_context.deleteRecord(row);
}

void PullApplier::holdTasksOfDeletedProject(const StoredProject &project)
{
    // The store's delete rule would take the tasks with the project. But the server may hold a task
    // on past this deletion, moved to another project: a newer revision then comes later in the
    // feed. So each task waits, held without a project, and goes as the project did (here and,
    // told by this device, on a server that keeps it) only once the whole feed is read without one.
    std::vector<std::shared_ptr<StoredTask>> waiting, movedAway;
    for (const auto &task : project.tasks()) {
        // Moved by the server to another project before or after this deletion: it stays.
        const auto elsewhere = m_tables.projects.value(m_taskProjects.value(task->id()));
        if (elsewhere && elsewhere.get() != &project) {
            task->setProject(elsewhere);
            continue;
        }
        // Moved on an earlier page to a project still to come: it waits for that one, not this.
        const auto kept = m_pending.value(
            StoredTevraPendingReference::makeID(m_profileID, SyncRecordKind::task, task->id(), QStringLiteral("projectId")));
        (kept && !kept->clearsOnServer() && kept->targetID() != project.id() ? movedAway : waiting).push_back(task);
    }
    holdWithoutProject(movedAway);
    if (waiting.empty())
        return;
    rememberDeletedProject(project.id());
    holdWithoutProject(waiting);
    // A reference to a record the batch deleted is kept naming none: the task's project is gone.
    for (const auto &task : waiting)
        keepReference(SyncRecordKind::task, task->id(), QStringLiteral("projectId"), uuidUpper(project.id()), false);
}

void PullApplier::holdWithoutProject(const std::vector<std::shared_ptr<StoredTask>> &tasks)
{
    if (tasks.empty())
        return;
    // Entries lose the task with its project, whatever becomes of the task.
    for (const auto &entry : m_context.fetch<StoredEntry>(FetchDescriptor(field("task").in(tasks)))) {
        entry->setTask(nullptr);
        clearOnServer(SyncRecordKind::entry, entry->id(), QStringLiteral("taskId"));
    }
    for (const auto &task : tasks)
        task->setProject(nullptr);
}

void PullApplier::removeWaitingTask(const std::shared_ptr<StoredTask> &task,
                                    const std::shared_ptr<StoredTevraSyncRecord> &row)
{
    if (task) {
        m_tables.tasks.remove(task->id());
        m_context.deleteRecord(task);
    }
    if (const auto kept = m_pending.take(StoredTevraPendingReference::makeID(
            m_profileID, SyncRecordKind::task, row->localID(), QStringLiteral("projectId"))))
        m_context.deleteRecord(kept);
    deleteOnServer(row);
}

void PullApplier::deleteOnServer(const std::shared_ptr<StoredTevraSyncRecord> &row)
{
    // Never held by the server: nothing to tell it.
    if (row->serverRev() == 0 && !m_sent.contains(row->id())) {
        m_tables.tevraRecords.remove(row->id());
        m_context.deleteRecord(row);
        return;
    }
    m_tables.tevraRecords.insert(row->id(), row);
    row->setIsDirty(true);
    row->setIsDeletionPending(true);
    m_changesDue = true;
}

bool PullApplier::unseenBefore(SyncRecordKind kind, const QUuid &id, qint64 rev)
{
    const QString key = StoredTevraSyncRecord::makeID(m_profileID, kind, id);
    if (!m_ownCreates.contains(key)) {
        const auto noted = fetchMapByIDs<StoredTevraOwnCreate>(m_context, QStringList{key}).value(key);
        m_ownCreates.insert(key, noted ? noted->revision() : 0);
    }
    if (m_ownCreates.value(key) > rev)
        return true;
    const auto row = m_tables.tevraRecords.contains(key)
                         ? m_tables.tevraRecords.value(key)
                         : fetchMapByIDs<StoredTevraSyncRecord>(m_context, QStringList{key}).value(key);
    // A create sent unanswered that the feed, read in order of revision, has not named yet was not
    // on the server before `rev`, unless changed there since; also one a kept store uploaded.
    return row && !row->isDeleted() && !row->isDeletionPending() && row->serverRev() == 0;
}

bool PullApplier::createNamedByThisBatch(SyncRecordKind kind, const QUuid &id) const
{
    return m_createsNamedByFeed.contains(StoredTevraSyncRecord::makeID(m_profileID, kind, id));
}

bool PullApplier::isKeptRecord(const QString &key)
{
    return fetchMapByIDs<StoredTevraKeptRecord>(m_context, QStringList{key}).contains(key);
}

void PullApplier::keepOwnReference(StoredTevraSyncRecord &row, const QJsonObject &pulled)
{
    row.setIsDirty(true);
    keepChangeBase(row, pulled);
    m_changesDue = true;
}

bool PullApplier::deletionRemembered(const QString &key)
{
    if (!m_deletedProjects.contains(key))
        m_deletedProjects.insert(key,
                                 fetchMapByIDs<StoredTevraDeletedProject>(m_context, QStringList{key}).contains(key));
    return m_deletedProjects.value(key);
}

void PullApplier::rememberDeletedProject(const QUuid &id)
{
    if (id.isNull())
        return;
    auto gone = StoredTevraDeletedProject::init(m_profileID, id);
    if (deletionRemembered(gone->id()))
        return;
    m_context.insert(gone);
    m_deletedProjects.insert(gone->id(), true);
}

bool PullApplier::projectDeleted(const QUuid &id)
{
    if (m_deleted.contains(id))
        return true;
    const QString key = StoredTevraSyncRecord::makeID(m_profileID, SyncRecordKind::project, id);
    if (deletionRemembered(key))
        return true;
    const auto row = m_tables.tevraRecords.contains(key)
                         ? m_tables.tevraRecords.value(key)
                         : fetchMapByIDs<StoredTevraSyncRecord>(m_context, QStringList{key}).value(key);
    return row && !row->isDeleted() && row->isDeletionPending();
}

// ---- Kinds ----

void PullApplier::applyClient(const ClientDTO &record)
{
    const auto frame = begin(SyncRecordKind::client, record);
    if (!frame)
        return;
    auto local = m_tables.clients.value(frame->id);
    const bool existed = local != nullptr;
    if (!local) {
        local = StoredClient::init(record.name, record.code, frame->id);
        m_context.insert(local);
        m_tables.clients.insert(frame->id, local);
    }
    const auto values = settle(*frame->row, record, existed ? local.get() : nullptr);
    if (!values)
        return;
    local->setName(values->name);
    local->setCode(values->code);
    finish(*local, *frame->row, *values);
}

void PullApplier::applyProject(const ProjectDTO &record)
{
    const auto frame = begin(SyncRecordKind::project, record);
    if (!frame)
        return;
    auto local = m_tables.projects.value(frame->id);
    const bool existed = local != nullptr;
    if (!local) {
        local = StoredProject::init(frame->id, record.name, std::nullopt, nullptr, true, std::nullopt);
        m_context.insert(local);
        m_tables.projects.insert(frame->id, local);
    }
    const auto values = settle(*frame->row, record, existed ? local.get() : nullptr);
    if (!values)
        return;
    const auto client = resolve(m_tables.clients, values->clientId);
    const auto ownClient = local->client();
    local->setName(values->name);
    local->setCode(values->code);
    local->setColorHex(values->colorHex);
    local->setIsActive(values->isActive);
    local->setClient(client);
    keepReference(SyncRecordKind::project, frame->id, QStringLiteral("clientId"), values->clientId, client != nullptr);
    finish(*local, *frame->row, *values);
    // A client of this device the server took the project on before it held the client.
    if (letGoElsewhere(*frame, SyncRecordKind::client, values->clientId, ownClient, record.rev)) {
        local->setClient(ownClient);
        keepOwnReference(*frame->row, feedData(record));
    }
}

void PullApplier::applyTask(const TaskDTO &record)
{
    giveWayToMove(record);
    const auto frame = begin(SyncRecordKind::task, record);
    if (!frame)
        return;
    const auto project = resolve(m_tables.projects, record.projectId);
    auto local = m_tables.tasks.value(frame->id);
    const bool existed = local != nullptr;
    const auto projectID = record.projectId ? uuidFromText(*record.projectId) : std::nullopt;
    // A project deleted in this batch, here, or on an earlier page of the feed while the task
    // waited: a server that keeps references to deleted records holds the task on it.
    if (!project && projectID && projectDeleted(*projectID)) {
        // Kept by a server that does not take a project's tasks with it (also one moved there by
        // another client, or one waiting here for it): it goes as the project did.
        if (local)
            clearReferencesTo(*local);
        frame->row->setServerRev(record.rev);
        removeWaitingTask(local, frame->row);
        return;
    }
    if (!local && !project && !projectID) {
        qCCritical(Log::sync, "Skipping task %s: its project %s is not in the batch or the store",
                   qUtf8Printable(record.id), qUtf8Printable(record.projectId.value_or(QStringLiteral("nil"))));
        return;
    }
    // Without its project here (on a later page, or a create the server refused while taking the
    // task, and takes later) the task is held without one, out of sight, and joins the project when
    // it comes.
    if (!local) {
        local = StoredTask::init(frame->id, record.name, project);
        m_context.insert(local);
        m_tables.tasks.insert(frame->id, local);
    }
    const auto values = settle(*frame->row, record, existed ? local.get() : nullptr);
    if (!values) {
        // Waiting since its project's deletion: its own change goes out under the project it has now.
        if (!local->project())
            applyTaskProject(*local, record, project);
        return;
    }
    local->setName(values->name);
    applyTaskProject(*local, *values, resolve(m_tables.projects, values->projectId));
    finish(*local, *frame->row, *values);
}

void PullApplier::giveWayToMove(const TaskDTO &record)
{
    const auto id = uuidFromText(record.id);
    const auto projectID = record.projectId ? uuidFromText(*record.projectId) : std::nullopt;
    if (!id)
        return;
    const QString key = StoredTevraSyncRecord::makeID(m_profileID, SyncRecordKind::task, *id);
    const auto noted = m_deletedWithProject.value(key);
    if (!noted)
        return;
    const auto kept = fetchMapByIDs<StoredTevraTaskKeptValues>(m_context, QStringList{key}).value(key);
    // Deleted on the server too: the task comes back no more.
    if (record.deletedAt) {
        if (kept)
            m_context.deleteRecord(kept);
        return;
    }
    const auto row = m_tables.tevraRecords.value(key);
    if (!projectID || *projectID == noted->projectID() || !row || !row->isDeletionPending())
        return;
    // Moved onto a project deleted too (here, or by the feed after this device deleted it): the task
    // goes as that one does, and its deletion is that project's now. What it had of the user's stays
    // kept, so it comes back with them should the server hold it on yet another project.
    if (projectDeleted(*projectID)) {
        noted->setProjectID(*projectID);
        return;
    }
    // Another client moved the task off the project deleted here before this device read it: it
    // was not that project's to take. Only the deletion gives way: the task comes back as pulled,
    // with the user's own rename where it stands and the favourite the deletion took.
    m_deletedWithProject.remove(key);
    m_context.deleteRecord(noted);
    settleSentChange(key);
    row->setIsDeletionPending(false);
    row->setIsDirty(false);
    if (!kept)
        return;
    m_context.deleteRecord(kept);
    const auto name = kept->editedName();
    // Not sent yet, the rename wins; sent without an answer, it goes again only where the server
    // still holds the name it replaced (it never arrived), and other writes stand.
    const bool renameStands =
        name && *name != record.name && (!kept->editSent() || kept->editBaseName() == record.name);
    auto task = StoredTask::init(*id, renameStands ? *name : record.name, nullptr);
    m_context.insert(task);
    m_tables.tasks.insert(*id, task);
    if (const auto madeAt = kept->favoriteCreatedAt(); madeAt && !kept->favoriteID().isNull()) {
        auto favorite = StoredFavorite::init(kept->favoriteID(), task);
        favorite->setCreatedAt(*madeAt);
        m_context.insert(favorite);
    }
    // Goes out on the pulled revision, under the project the feed names.
    row->setIsDirty(renameStands);
}

void PullApplier::applyTaskProject(StoredTask &task, const TaskDTO &record,
                                   const std::shared_ptr<StoredProject> &project)
{
    if (project)
        task.setProject(project);
    // A task never stays without a project: one waiting keeps waiting while the feed names none. One
    // moved to a project still to come waits for it under the project it has here, on any later page.
    if (record.projectId || task.project())
        keepReference(SyncRecordKind::task, task.id(), QStringLiteral("projectId"), record.projectId,
                      project != nullptr || !record.projectId);
}

void PullApplier::applyEntry(const EntryDTO &record)
{
    const auto frame = begin(SyncRecordKind::entry, record);
    if (!frame)
        return;
    const auto day = normalizedDayString(record.spentDate);
    if (!day) {
        qCCritical(Log::sync, "Skipping entry %s with unparseable spentDate '%s'", qUtf8Printable(record.id),
                   qUtf8Printable(record.spentDate));
        return;
    }
    auto local = m_tables.entries.value(frame->id);
    const bool existed = local != nullptr;
    if (!local) {
        local = StoredEntry::initDuration(frame->id, *day, 0);
        applyTiming(*local, record);
        m_context.insert(local);
        m_tables.entries.insert(frame->id, local);
    }
    const auto later = existed ? takeMoveOffProjectGone(*local, *frame->row, record) : QJsonObject();
    auto values = settle(*frame->row, record, existed ? local.get() : nullptr);
    // The clearing gave way: settled.
    if (m_clearingsGivenWay.remove(frame->row->id()))
        dropClearingNote(*frame->row);
    if (values && !later.isEmpty()) {
        // What the user changed after the last sending goes out over what the settling kept.
        QJsonObject merged = feedData(*values);
        for (auto field = later.begin(); field != later.end(); ++field)
            merged.insert(field.key(), *field);
        if (const QJsonObject pulled = feedData(record); merged != pulled) {
            if (!m_goingOutAgain.contains(frame->row->id()))
                m_goingOutAgain.insert(frame->row->id(), pulled);
            values = withValues(record, merged);
        }
    }
    if (!values)
        return;
    const auto ownProject = local->project();
    const auto ownTask = local->task();
    local->setSpentDate(normalizedDayString(values->spentDate).value_or(*day));
    local->setNotes(values->notes);
    local->setFromHome(values->fromHome.value_or(false));
    applyTiming(*local, *values);
    applyEntryReferences(*local, *values);
    finish(*local, *frame->row, *values);
    // A project of this device, and a task of it, the server took the entry on before it held them.
    const bool keepsProject = letGoElsewhere(*frame, SyncRecordKind::project, values->projectId, ownProject, record.rev);
    if (keepsProject)
        local->setProject(ownProject);
    const bool keepsTask =
        ownTask && ownTask->project() && ownTask->project() == local->project()
        && (keepsProject ? !values->taskId
                         : letGoElsewhere(*frame, SyncRecordKind::task, values->taskId, ownTask, record.rev));
    if (keepsTask)
        local->setTask(ownTask);
    if (keepsProject || keepsTask)
        keepOwnReference(*frame->row, feedData(record));
    // Nothing of the entry waits: the server holds the clearing, or the feed settled it.
    if (!frame->row->isDirty())
        dropClearingNote(*frame->row);
}

void PullApplier::dropClearingNote(const StoredTevraSyncRecord &row)
{
    if (const auto noted = m_clearedWithProject.take(row.id()))
        m_context.deleteRecord(noted);
}

QJsonObject PullApplier::takeMoveOffProjectGone(StoredEntry &entry, StoredTevraSyncRecord &row, const EntryDTO &record)
{
    const auto noted = m_clearedWithProject.value(row.id());
    const auto sent = m_sent.value(row.id());
    const auto pulled = record.projectId ? uuidFromText(*record.projectId) : std::nullopt;
    // A project the feed deleted leaves the entry a reference kept to clear on the server: the
    // entry's change, made with that project, stands as made.
    if (!noted || !(row.isDirty() || sent) || entry.project() || !pulled || *pulled == noted->projectID()
        || projectDeleted(*pulled)
        || m_pending.contains(StoredTevraPendingReference::makeID(m_profileID, SyncRecordKind::entry, entry.id(),
                                                                  QStringLiteral("projectId"))))
        return {};
    // Deleting the project here cleared the entry, not the user, while another client moved it onto
    // a live one: the move stands for project and task, and the settling of a change sent reads the
    // clearing as the values it started from.
    m_clearingsGivenWay.insert(row.id());
    applyEntryReferences(entry, record);
    // A change made after the last sending is compared with what that sending held; one made with
    // nothing out, with the values it started from.
    QJsonObject before;
    if (sent) {
        if (const auto data = SyncMutation::fromText(sent->mutationJSON()).data)
            before = SyncMutation::dataJson(*data);
    } else if (const auto base = m_bases.value(row.id())) {
        before = QJsonDocument::fromJson(base->dataJSON().toUtf8()).object();
    } else {
        return {};
    }
    const QJsonObject own = SyncMutation::dataJson(pushData(entry));
    QJsonObject later;
    for (const ChangedGroup &group : alteredFields(SyncRecordKind::entry, before, own)) {
        if (group.keys.contains(QLatin1String("projectId")))
            continue;
        for (const QString &key : group.keys)
            later.insert(key, own.value(key));
    }
    row.setIsDirty(false);
    return later;
}

void PullApplier::applyEntryReferences(StoredEntry &entry, const EntryDTO &record)
{
    const QUuid id = entry.id();
    const auto keptKey = [this, &id](const QString &fieldName) {
        return StoredTevraPendingReference::makeID(m_profileID, SyncRecordKind::entry, id, fieldName);
    };
    const auto project = resolve(m_tables.projects, record.projectId);
    entry.setProject(project);
    keepReference(SyncRecordKind::entry, id, QStringLiteral("projectId"), record.projectId, project != nullptr);
    // A task still waiting for its project counts as not here yet: the entry takes it once it joins.
    auto task = resolve(m_tables.tasks, record.taskId);
    if (task && !task->project())
        task = nullptr;
    // A task that came with a project not held yet is checked once the project arrives.
    const bool projectKept = !project && m_pending.contains(keptKey(QStringLiteral("projectId")));
    const bool outside = task && !projectKept && (!project || task->project() != project);
    if (outside)
        qCCritical(Log::sync, "Entry %s names task %s outside its project; dropping the task",
                   qUtf8Printable(record.id), qUtf8Printable(uuidUpper(task->id())));
    entry.setTask(projectKept || outside ? nullptr : task);
    // A task held under another project is kept like one not held yet: its newer revision may still
    // come in this feed. If none does, the entry goes out without it, so every copy ends as this one
    // shows.
    keepReference(SyncRecordKind::entry, id, QStringLiteral("taskId"), record.taskId,
                  task != nullptr && !projectKept && !outside);
    // A task kept beside a project held here is that project's: the project is kept with it, so a
    // project chosen here before the task comes is told apart and the task never goes out under it.
    if (project && m_pending.contains(keptKey(QStringLiteral("taskId"))))
        keepReference(SyncRecordKind::entry, id, QStringLiteral("projectId"), record.projectId, false);
}

void PullApplier::applyBreak(const BreakDTO &record)
{
    const auto frame = begin(SyncRecordKind::break_, record);
    if (!frame)
        return;
    const auto day = normalizedDayString(record.spentDate);
    if (!day) {
        qCCritical(Log::sync, "Skipping break %s with unparseable spentDate '%s'", qUtf8Printable(record.id),
                   qUtf8Printable(record.spentDate));
        return;
    }
    const auto interval = [this](const BreakDTO &values, const QString &dayKey) {
        const QDateTime start = parsedDate(values.startedAt).value_or(dateFromDayKey(dayKey).value_or(m_now));
        return std::pair(start, parsedDate(values.endedAt).value_or(start));
    };
    auto local = m_tables.breaks.value(frame->id);
    const bool existed = local != nullptr;
    if (!local) {
        const auto [start, end] = interval(record, *day);
        local = StoredBreak::init(frame->id, *day, start, end, std::nullopt, BreakKind::regular);
        m_context.insert(local);
        // Entered like the other kinds, so the same break on a later page finds this row.
        m_tables.breaks.insert(frame->id, local);
    }
    const auto values = settle(*frame->row, record, existed ? local.get() : nullptr);
    if (!values)
        return;
    const QString dayKey = normalizedDayString(values->spentDate).value_or(*day);
    const auto [start, end] = interval(*values, dayKey);
    local->setSpentDate(dayKey);
    local->setStartedAt(start);
    local->setEndedAt(end);
    local->setNotes(values->notes);
    if (values->kind)
        local->setKind(enumFromRaw<BreakKind>(*values->kind).value_or(BreakKind::regular));
    finish(*local, *frame->row, *values);
}

void PullApplier::applyDayOff(const DayOffDTO &record)
{
    const auto frame = begin(SyncRecordKind::dayOff, record);
    if (!frame)
        return;
    const auto day = normalizedDayString(record.date);
    if (!day) {
        qCCritical(Log::sync, "Skipping day off %s with unparseable date '%s'", qUtf8Printable(record.id),
                   qUtf8Printable(record.date));
        return;
    }
    auto local = m_tables.daysOff.value(frame->id);
    const bool existed = local != nullptr;
    if (!local) {
        local = StoredDayOff::init(frame->id, *day, std::nullopt);
        m_context.insert(local);
        m_tables.daysOff.insert(frame->id, local);
    }
    const auto values = settle(*frame->row, record, existed ? local.get() : nullptr);
    if (!values)
        return;
    local->setDate(normalizedDayString(values->date).value_or(*day));
    if (values->secondsOff)
        local->setSecondsOff(std::max<qint64>(0, *values->secondsOff));
    finish(*local, *frame->row, *values);
}
