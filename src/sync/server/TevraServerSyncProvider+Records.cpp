// The bookkeeping rows of local edits: one per profile, kind and record.
#include "ServerLocalRecords.h"
#include "ServerPushData.h"
#include "SyncMutation.h"
#include "TevraServerSyncProvider.h"
#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "model/StoredFavorite.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "model/StoredTevraChangeBase.h"
#include "model/StoredTevraEntryClearedWithProject.h"
#include "model/StoredTevraKeptRecord.h"
#include "model/StoredTevraPendingReference.h"
#include "model/StoredTevraSentChange.h"
#include "model/StoredTevraSyncRecord.h"
#include "model/StoredTevraTaskDeletedWithProject.h"
#include "model/StoredTevraTaskKeptValues.h"
#include "platform/AppError.h"
#include "platform/store/StoreContainer.h"
#include "sync/SyncHost.h"

#include <QJsonDocument>

QHash<QString, std::shared_ptr<StoredTevraSyncRecord>> TevraServerSyncProvider::rowsByID(const QStringList &keys) const
{
    return fetchMapByIDs<StoredTevraSyncRecord>(context(), keys);
}

std::shared_ptr<StoredTevraSyncRecord> TevraServerSyncProvider::syncRecord(const SyncRecordReference &reference) const
{
    const QString key = StoredTevraSyncRecord::makeID(m_host.activeProfileID(), reference.kind, reference.localID);
    try {
        return rowsByID({key}).value(key);
    } catch (const AppError &) {
        return nullptr;
    }
}

void TevraServerSyncProvider::recordChange(const QSet<SyncRecordReference> &references)
{
    if (references.isEmpty())
        return;
    const QUuid profileID = m_host.activeProfileID();
    QStringList keys;
    keys.reserve(references.size());
    for (const SyncRecordReference &reference : references)
        keys.append(StoredTevraSyncRecord::makeID(profileID, reference.kind, reference.localID));
    // A lookup that fails throws: a new row under an existing key would fail the save later, and
    // one skipped would leave the change unsent.
    const auto rows = rowsByID(keys);
    // A clean row held by the server changes first here now, unless a change of it is still out.
    QStringList settled;
    for (const auto &row : rows) {
        if (!row->isDirty() && !row->isDeletionPending() && row->serverRev() != 0)
            settled.append(row->id());
    }
    const auto unanswered = fetchMapByIDs<StoredTevraSentChange>(context(), settled);

    StoreContext &ctx = context();
    // Opened for the first row that needs it: most saves change records already due.
    std::unique_ptr<StoreContext> saved;
    dropClearingsRewritten(profileID, rows, saved);
    const WaitingTasks waiting = waitingTasksOf(profileID, references, saved);
    qsizetype position = 0;
    for (const SyncRecordReference &reference : references) {
        const auto row = rows.value(keys.at(position++));
        // Held by the deletion of its old project: the sync's change, not the user's.
        if (reference.kind == SyncRecordKind::task && waiting.held.contains(reference.localID))
            continue;
        if (!row) {
            ctx.insert(StoredTevraSyncRecord::init(profileID, reference.kind, reference.localID, 0, true, false));
        } else if (!row->isDeletionPending()) {
            // The first change since the server's values were last settled here: those are its base.
            if (!row->isDirty() && row->serverRev() != 0 && !unanswered.contains(row->id()))
                keepSavedValuesAsBase(*row, saved);
            row->setIsDirty(true);
        }
    }
    // After the bases above, which hold the project the server has.
    for (const auto &kept : waiting.movedByUser)
        ctx.deleteRecord(kept);
}

void TevraServerSyncProvider::dropClearingsRewritten(const QUuid &profileID,
                                                     const QHash<QString, std::shared_ptr<StoredTevraSyncRecord>> &rows,
                                                     std::unique_ptr<StoreContext> &saved)
{
    // Only an entry with a row can have one noted.
    QHash<QString, QUuid> entries;
    for (const auto &row : rows) {
        if (row->kind() == SyncRecordKind::entry)
            entries.insert(row->id(), row->localID());
    }
    if (entries.isEmpty())
        return;
    // Few and short-lived: one read of them all costs less than a lookup of a large save's entries.
    std::vector<std::shared_ptr<StoredTevraEntryClearedWithProject>> noted;
    for (auto &note :
         context().fetch<StoredTevraEntryClearedWithProject>(FetchDescriptor(field("connectionID") == profileID))) {
        if (entries.contains(note->id()))
            noted.push_back(std::move(note));
    }
    if (noted.empty())
        return;
    if (!saved)
        saved = context().container().makeReadOnlyContext();
    QList<QUuid> ids;
    for (const auto &note : noted)
        ids.append(entries.value(note->id()));
    const auto now = fetchLocalRecords(context(), SyncRecordKind::entry, ids);
    const auto before = fetchLocalRecords(*saved, SyncRecordKind::entry, ids);
    const auto placeOf = [](const std::shared_ptr<Record> &record) {
        const auto *entry = dynamic_cast<const StoredEntry *>(record.get());
        return std::pair(entry && entry->project() ? entry->project()->id() : QUuid(),
                         entry && entry->task() ? entry->task()->id() : QUuid());
    };
    for (const auto &note : noted) {
        const QUuid id = entries.value(note->id());
        const auto place = placeOf(now.value(id)), last = placeOf(before.value(id));
        // The save of the deletion itself takes the entry off the project noted, and its task with it.
        const bool clearing = last.first == note->projectID() && place == std::pair(QUuid(), QUuid());
        if (place != last && !clearing)
            context().deleteRecord(note);
    }
}

TevraServerSyncProvider::WaitingTasks
TevraServerSyncProvider::waitingTasksOf(const QUuid &profileID, const QSet<SyncRecordReference> &references,
                                        std::unique_ptr<StoreContext> &saved)
{
    QStringList keys;
    for (const SyncRecordReference &reference : references) {
        if (reference.kind == SyncRecordKind::task)
            keys.append(StoredTevraPendingReference::makeID(profileID, SyncRecordKind::task, reference.localID,
                                                            QStringLiteral("projectId")));
    }
    if (keys.isEmpty())
        return {};
    QHash<QUuid, std::shared_ptr<StoredTevraPendingReference>> waiting;
    for (const auto &kept : fetchMapByIDs<StoredTevraPendingReference>(context(), keys)) {
        if (!kept->clearsOnServer())
            waiting.insert(kept->localID(), kept);
    }
    if (waiting.isEmpty())
        return {};
    if (!saved)
        saved = context().container().makeReadOnlyContext();
    const QList<QUuid> ids = waiting.keys();
    const auto now = fetchLocalRecords(context(), SyncRecordKind::task, ids);
    const auto before = fetchLocalRecords(*saved, SyncRecordKind::task, ids);
    const auto projectOf = [](const std::shared_ptr<Record> &record) {
        const auto *task = dynamic_cast<const StoredTask *>(record.get());
        return task && task->project() ? task->project()->id() : QUuid();
    };
    WaitingTasks found;
    for (auto kept = waiting.cbegin(); kept != waiting.cend(); ++kept) {
        const auto task = now.value(kept.key()), last = before.value(kept.key());
        // No user puts a task on no project: only a deletion of its old project holds it so.
        if (task && projectOf(task).isNull())
            found.held.insert(kept.key());
        else if (task && last && projectOf(task) != projectOf(last))
            found.movedByUser.push_back(kept.value());
    }
    return found;
}

void TevraServerSyncProvider::keepSavedValuesAsBase(const StoredTevraSyncRecord &row,
                                                    std::unique_ptr<StoreContext> &saved)
{
    if (!saved)
        saved = context().container().makeReadOnlyContext();
    const auto record = fetchLocalRecords(*saved, row.kind(), {row.localID()}).value(row.localID());
    if (!record)
        return;
    QStringList keys;
    for (const QString &name : {QStringLiteral("clientId"), QStringLiteral("projectId"), QStringLiteral("taskId")})
        keys.append(StoredTevraPendingReference::makeID(row.connectionID(), row.kind(), row.localID(), name));
    const auto kept = fetchMapByIDs<StoredTevraPendingReference>(context(), keys);
    auto data = pushData(*record);
    withKeptReferences(data, row.kind(), [&](const QString &name) {
        return kept.value(StoredTevraPendingReference::makeID(row.connectionID(), row.kind(), row.localID(), name));
    });
    keepChangeBase(row.id(), row.connectionID(), SyncMutation::dataJson(data));
}

void TevraServerSyncProvider::keepChangeBase(const QString &rowID, const QUuid &profileID, const QJsonObject &values)
{
    const QString json = QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
    if (const auto base = fetchMapByIDs<StoredTevraChangeBase>(context(), QStringList{rowID}).value(rowID))
        base->setDataJSON(json);
    else
        context().insert(StoredTevraChangeBase::init(rowID, profileID, json));
}

void TevraServerSyncProvider::recordDeletion(const SyncRecordReference &reference)
{
    const QUuid profileID = m_host.activeProfileID();
    const QString key = StoredTevraSyncRecord::makeID(profileID, reference.kind, reference.localID);
    // Throws when unreadable: a deletion the server never hears of would come back at the next pull.
    const auto row = rowsByID({key}).value(key);
    // The user's own deletion of the task, unless its project's deletion, recorded after it, says so.
    if (reference.kind == SyncRecordKind::task) {
        if (const auto noted = fetchMapByIDs<StoredTevraTaskDeletedWithProject>(context(), QStringList{key}).value(key))
            context().deleteRecord(noted);
        if (const auto kept = fetchMapByIDs<StoredTevraTaskKeptValues>(context(), QStringList{key}).value(key))
            context().deleteRecord(kept);
    }
    // The user's own deletion of the entry: a clearing of it waits for nothing more.
    if (reference.kind == SyncRecordKind::entry) {
        if (const auto noted =
                fetchMapByIDs<StoredTevraEntryClearedWithProject>(context(), QStringList{key}).value(key))
            context().deleteRecord(noted);
    }
    if (reference.kind == SyncRecordKind::project) {
        const auto record =
            fetchLocalRecords(context(), SyncRecordKind::project, {reference.localID}).value(reference.localID);
        if (const auto *project = dynamic_cast<const StoredProject *>(record.get())) {
            holdTasksMovedAway(profileID, *project);
            noteTasksDeletedWith(profileID, *project);
            noteEntriesClearedWith(profileID, *project);
        }
    }
    if (!row)
        return;
    // A record the server never acknowledged and was never sent is surely not on the server: it
    // just loses its row. One whose create went out without an answer may be there, and so may one
    // of a store connected keeping its data: its deletion goes out.
    if (row->serverRev() == 0 && !fetchMapByIDs<StoredTevraSentChange>(context(), QStringList{key}).contains(key)
        && !fetchMapByIDs<StoredTevraKeptRecord>(context(), QStringList{key}).contains(key)) {
        context().deleteRecord(row);
        return;
    }
    row->setIsDirty(true);
    row->setIsDeletionPending(true);
}

void TevraServerSyncProvider::holdTasksMovedAway(const QUuid &profileID, const StoredProject &project)
{
    const auto tasks = project.tasks();
    const auto keptKey = [&profileID](const QUuid &task) {
        return StoredTevraPendingReference::makeID(profileID, SyncRecordKind::task, task, QStringLiteral("projectId"));
    };
    QStringList keys;
    for (const auto &task : tasks)
        keys.append(keptKey(task->id()));
    if (keys.isEmpty())
        return;
    const auto kept = fetchMapByIDs<StoredTevraPendingReference>(context(), keys);
    std::vector<std::shared_ptr<StoredTask>> movedAway;
    QStringList rowKeys;
    for (const auto &task : tasks) {
        const auto waits = kept.value(keptKey(task->id()));
        if (waits && !waits->clearsOnServer() && waits->targetID() != project.id()) {
            movedAway.push_back(task);
            rowKeys.append(StoredTevraSyncRecord::makeID(profileID, SyncRecordKind::task, task->id()));
        }
    }
    if (movedAway.empty())
        return;
    // Entries lose the task with the project, as they would with the task.
    for (const auto &entry : context().fetch<StoredEntry>(FetchDescriptor(field("task").in(movedAway))))
        entry->setTask(nullptr);
    // The deletion reported for the task with its project is undone: its row is as last saved.
    const auto rows = rowsByID(rowKeys);
    const auto saved = context().container().makeReadOnlyContext();
    const auto before = fetchMapByIDs<StoredTevraSyncRecord>(*saved, rowKeys);
    for (const auto &task : movedAway) {
        const QString key = StoredTevraSyncRecord::makeID(profileID, SyncRecordKind::task, task->id());
        if (const auto row = rows.value(key), last = before.value(key); row && last) {
            row->setIsDirty(last->isDirty());
            row->setIsDeletionPending(last->isDeletionPending());
        }
        task->setProject(nullptr);
    }
}

void TevraServerSyncProvider::noteTasksDeletedWith(const QUuid &profileID, const StoredProject &project)
{
    QStringList keys;
    for (const auto &task : project.tasks())
        keys.append(StoredTevraSyncRecord::makeID(profileID, SyncRecordKind::task, task->id()));
    if (keys.isEmpty())
        return;
    const auto noted = fetchMapByIDs<StoredTevraTaskDeletedWithProject>(context(), keys);
    const auto rows = rowsByID(keys);
    for (const auto &row : rows) {
        if (!row->isDeletionPending())
            continue;
        if (const auto existing = noted.value(row->id()))
            existing->setProjectID(project.id());
        else
            context().insert(StoredTevraTaskDeletedWithProject::init(profileID, row->localID(), project.id()));
    }
    keepValuesOfTasksDeletedWith(profileID, project, rows);
}

void TevraServerSyncProvider::noteEntriesClearedWith(const QUuid &profileID, const StoredProject &project)
{
    const auto entries = project.entries();
    QStringList keys;
    for (const auto &entry : entries)
        keys.append(StoredTevraSyncRecord::makeID(profileID, SyncRecordKind::entry, entry->id()));
    if (keys.isEmpty())
        return;
    // Whatever their send state: a create or move sent without an answer may be held by the server,
    // and moved there by another client, as much as a change it confirmed.
    const auto rows = rowsByID(keys);
    const auto noted = fetchMapByIDs<StoredTevraEntryClearedWithProject>(context(), keys);
    for (const auto &row : rows) {
        if (row->isDeletionPending())
            continue;
        if (const auto existing = noted.value(row->id()))
            existing->setProjectID(project.id());
        else
            context().insert(StoredTevraEntryClearedWithProject::init(profileID, row->localID(), project.id()));
    }
}

void TevraServerSyncProvider::keepValuesOfTasksDeletedWith(
    const QUuid &profileID, const StoredProject &project,
    const QHash<QString, std::shared_ptr<StoredTevraSyncRecord>> &rows)
{
    QStringList keys;
    std::vector<std::pair<std::shared_ptr<StoredTask>, std::shared_ptr<StoredTevraSyncRecord>>> deleted;
    for (const auto &task : project.tasks()) {
        const auto row = rows.value(StoredTevraSyncRecord::makeID(profileID, SyncRecordKind::task, task->id()));
        if (row && row->isDeletionPending()) {
            deleted.emplace_back(task, row);
            keys.append(row->id());
        }
    }
    if (deleted.empty())
        return;
    // The rows as last saved: the deletion, recorded in this same change, marks them due now.
    const auto before = fetchMapByIDs<StoredTevraSyncRecord>(*context().container().makeReadOnlyContext(), keys);
    const auto unanswered = fetchMapByIDs<StoredTevraSentChange>(context(), keys);
    const auto bases = fetchMapByIDs<StoredTevraChangeBase>(context(), keys);
    const auto existing = fetchMapByIDs<StoredTevraTaskKeptValues>(context(), keys);
    for (const auto &[task, row] : deleted) {
        const auto last = before.value(row->id());
        const bool unsent = last && last->isDirty() && !last->isDeletionPending();
        const auto sent = unanswered.value(row->id());
        const bool sentEdit = !unsent && sent && SyncMutation::fromText(sent->mutationJSON()).data.has_value();
        std::optional<QString> baseName;
        if (const auto base = bases.value(row->id())) {
            const QJsonValue name = QJsonDocument::fromJson(base->dataJSON().toUtf8()).object().value(u"name");
            if (name.isString())
                baseName = name.toString();
        }
        const bool renamed = (unsent || sentEdit) && baseName != task->name();
        const auto favorites = task->favorites();
        if (!renamed && favorites.empty())
            continue;
        auto kept = existing.value(row->id());
        if (!kept) {
            kept = StoredTevraTaskKeptValues::init(profileID, task->id());
            context().insert(kept);
        }
        kept->setEdit(renamed ? std::optional(task->name()) : std::nullopt, baseName, sentEdit);
        // A task is a favourite once.
        if (!favorites.empty())
            kept->setFavorite(favorites.front()->id(), favorites.front()->createdAt());
    }
}
