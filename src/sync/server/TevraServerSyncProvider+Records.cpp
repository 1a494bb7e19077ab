// The bookkeeping rows of local edits: one per profile, kind and record.
#include "ServerLocalRecords.h"
#include "TevraServerSyncProvider.h"
#include "model/StoreCoordinator.h"
#include "model/StoredTevraSentChange.h"
#include "model/StoredTevraSyncRecord.h"
#include "platform/AppError.h"
#include "sync/SyncHost.h"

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

    StoreContext &ctx = context();
    qsizetype position = 0;
    for (const SyncRecordReference &reference : references) {
        const auto row = rows.value(keys.at(position++));
        if (!row) {
            ctx.insert(StoredTevraSyncRecord::init(profileID, reference.kind, reference.localID, 0, true, false));
        } else if (!row->isDeletionPending()) {
            row->setIsDirty(true);
        }
    }
}

void TevraServerSyncProvider::recordDeletion(const SyncRecordReference &reference)
{
    const QString key = StoredTevraSyncRecord::makeID(m_host.activeProfileID(), reference.kind, reference.localID);
    // Throws when unreadable: a deletion the server never hears of would come back at the next pull.
    const auto row = rowsByID({key}).value(key);
    if (!row)
        return;
    // A record the server never acknowledged and was never sent is surely not on the server: it
    // just loses its row. One whose create went out without an answer may be there: its deletion
    // goes out.
    if (row->serverRev() == 0 && !fetchMapByIDs<StoredTevraSentChange>(context(), QStringList{key}).contains(key)) {
        context().deleteRecord(row);
        return;
    }
    row->setIsDirty(true);
    row->setIsDeletionPending(true);
}
