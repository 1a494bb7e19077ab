#pragma once

#include "ChangesResponse.h"
#include "model/SyncRecordKind.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QUuid>
#include <memory>
#include <optional>
#include <vector>

class HasTimestamps;
class StoreContext;
class StoredBreak;
class StoredClient;
class StoredDayOff;
class StoredEntry;
class StoredProject;
class StoredTask;
class Record;
class StoredTevraChangeBase;
class StoredTevraConfirmedDeletion;
class StoredTevraEntryClearedWithProject;
class StoredTevraPendingReference;
class StoredTevraSentChange;
class StoredTevraSyncRecord;
class StoredTevraTaskDeletedWithProject;

// Applies one page of the changes feed to a profile's store: it creates, updates and deletes local
// rows, resolves references within the page and the store, and moves each record's bookkeeping row
// to the server's revision. One rule settles a record the feed names: a change made here and not
// sent yet (a dirty row) wins, on the pulled revision, and goes out in the same run; otherwise the
// pulled values stand. A change sent without an answer is settled by the fields it altered: the
// server holds it, or values written after it or instead of it (an entry's change they replaced is
// kept for recovery); only one the feed shows never arrived beside another device's write of other
// fields goes out again, those fields over the pulled values. A change made here after such a
// sending (or one a repeat's possibly replayed answer settled) goes out only in the fields the user
// changed since it, over the values that settle it. A deletion here wins on the pulled
// revision, but that of a task made only with its project gives way to the server holding the task
// on another project. Changes the pull itself makes (a reference cleared with a deleted record) mark
// nothing due, and delete nothing that a later page may still show alive (a task of a deleted
// project). Nothing is saved: the pull commits the context. Main thread only; no suspension.
//
// The store is read up front, one sliced fetch per kind and one for the bookkeeping rows; a read
// that fails throws before anything changes, since "absent" would create rows that exist already.
class PullApplier
{
public:
    // The local rows the batch names, plus those it creates; each under its own id.
    struct PullTables {
        QHash<QUuid, std::shared_ptr<StoredClient>> clients;
        QHash<QUuid, std::shared_ptr<StoredProject>> projects;
        QHash<QUuid, std::shared_ptr<StoredTask>> tasks;
        QHash<QUuid, std::shared_ptr<StoredEntry>> entries;
        QHash<QUuid, std::shared_ptr<StoredBreak>> breaks;
        QHash<QUuid, std::shared_ptr<StoredDayOff>> daysOff;
        QHash<QString, std::shared_ptr<StoredTevraSyncRecord>> tevraRecords;
    };

    // Builds the tables of the batch. Throws the store's error.
    PullApplier(StoreContext &context, const QUuid &profileID, const ChangesResponse &batch);

    // Applies every record, kind by kind (clients, projects, tasks, entries, breaks, days off), each
    // in feed order (a project's deletion after the live projects), then resolves the kept
    // references whose record is here now. A batch that ends the feed (`complete`) also drops the
    // references still not held and settles the unanswered changes it does not name. Throws only
    // when the store cannot be read.
    void apply(const ChangesResponse &batch, bool complete = true);
    // The batch left a change due for the server: one made here that it rebased, one it found never
    // arrived, a reference the server keeps to a record gone, a record of a deleted project the server
    // still holds, or a reference to a record of this device that the server's copy lost.
    bool leftChangesForServer() const;
    // Points the records that keep a reference to a record held here now at it; drops the kept
    // references of records gone since. Throws the store's error.
    void resolvePendingReferences();
    // Once the whole feed is read: drops every kept reference whose target is still not held here,
    // and marks its record to go out without it. Throws the store's error.
    void dropUnheldReferences();

    void applyClient(const ClientDTO &record);
    void applyProject(const ProjectDTO &record);
    void applyTask(const TaskDTO &record);
    void applyEntry(const EntryDTO &record);
    void applyBreak(const BreakDTO &record);
    void applyDayOff(const DayOffDTO &record);

    const PullTables &tables() const { return m_tables; }

private:
    struct Frame {
        QUuid id;
        std::shared_ptr<StoredTevraSyncRecord> row;
        // An edit of the record went out from here without an answer: pulled values that stand
        // were written over it or instead of it.
        bool editSentUnanswered = false;
        // Its create went out from here without an answer: the feed naming it tells it was taken.
        bool createSentUnanswered = false;
        // Sent as a record a kept store held: it carried every reference this device holds, so one
        // pulled without it was let go elsewhere, not here.
        bool keptUploadUnanswered = false;
    };

    // The bookkeeping row of a record, created clean at revision 0 when the device has none.
    std::shared_ptr<StoredTevraSyncRecord> bookkeeping(SyncRecordKind kind, const QUuid &id);
    // Parses the id and settles the bookkeeping row; none when the record ends here (no valid id, a
    // deletion, or a change of a record whose local deletion still waits to be pushed).
    std::optional<Frame> begin(SyncRecordKind kind, const FeedRecordCommon &record);
    // The settling rule: the values to apply, none where the local values stay and learn the pulled
    // revision (a change made here and not sent yet: a dirty row, unless made after a sending).
    // Otherwise the pulled values, or for a change sent unanswered that never arrived, the pulled
    // values with the fields it altered at its own, due again once `finish` settles the row; a
    // change made after a sending goes over those in the fields it changed, due the same way. An
    // unanswered change is settled either way.
    template <typename DTO>
    std::optional<DTO> settle(StoredTevraSyncRecord &row, const DTO &record, const Record *local);
    // The local change goes out on the pulled revision, in this run, based on the pulled values.
    void rebase(StoredTevraSyncRecord &row, qint64 rev, const QJsonObject &pulled);
    void keepChangeBase(const StoredTevraSyncRecord &row, const QJsonObject &values);
    void dropChangeBase(const StoredTevraSyncRecord &row);
    // The values that settle a change sent unanswered, by the fields it altered of the values it
    // started from, as a push sends them, each with the fields that go with it (an entry's times, its
    // project and task; a break's day and times). At its values: it arrived, the pulled values stand.
    // At values it did not send (one of a group written elsewhere is enough): another device wrote
    // them after it or instead of it; they stand, and an entry's change is kept for recovery and told
    // once. Still at the values it started from while another field changed: it never arrived beside
    // another device's write, and those fields go back to its values. A reference it moved that the
    // server cleared with the record it left reads as the value it started from, and shows the same.
    // At those values and nothing else changed: another device put them back, which stands (an
    // entry's change kept).
    // Fields the user changed since (`later`) go out over it: they count as held as sent.
    QJsonObject settleUnanswered(const StoredTevraSyncRecord &row, const Record &local,
                                 const StoredTevraSentChange &sent, const QJsonObject &pulled, qint64 rev,
                                 const QJsonObject &later = {});
    // The fields, with the rest of their group, in which the record here differs from `sentData`
    // (values it was sent with or started from, as a push sends them): the user's changes since. A
    // reference cleared with a record the feed deleted is none.
    QJsonObject changedSince(const StoredTevraSyncRecord &row, const Record &local, const QJsonObject &sentData);
    // The record this reference of the row's record named was deleted by the feed: in this batch, or
    // before it (neither it nor its bookkeeping held here any more).
    bool deletedByFeed(const StoredTevraSyncRecord &row, const QString &fieldName, const QUuid &id);
    // A reference that names the deleted record `id`, pulled empty on a record at revision `rev`,
    // can have been cleared by that deletion: unless the deletion went from here, and the server
    // confirmed it at that revision or a later one.
    bool clearedAfterDeletion(const QString &fieldName, const QUuid &id, qint64 rev) const;
    // The record with these values (as a push sends them); none when they do not read as one.
    template <typename DTO>
    static std::optional<DTO> withValues(const DTO &record, const QJsonObject &values);
    // Drops the unanswered change of the row, if any.
    void settleSentChange(const QString &rowID);
    // The unanswered changes the feed does not name were never applied: they go.
    void settleUnnamedSentChanges();
    // Once the whole feed is read: a record a kept store held that the feed never named was never
    // on the server. Its deletion goes without a word, and the records are forgotten.
    void settleKeptRecords();
    // The server's timestamps on the local row, and the row clean at the pulled revision, or due on
    // it with a change that never arrived.
    void finish(HasTimestamps &model, StoredTevraSyncRecord &row, const FeedRecordCommon &record);
    // Deletes the local row (archiving an entry with unpushed edits) and the bookkeeping row.
    void applyDeletion(SyncRecordKind kind, const QUuid &id);
    // The tasks of a pulled project deletion wait, held without it, for the rest of the feed.
    void holdTasksOfDeletedProject(const StoredProject &project);
    // The tasks are held without a project, out of sight; their entries lose them, here and on the server.
    void holdWithoutProject(const std::vector<std::shared_ptr<StoredTask>> &tasks);
    // A reference the record names on the server but not here: kept (the server holds its target,
    // this device does not yet) while it names a record not held, dropped otherwise.
    void keepReference(SyncRecordKind kind, const QUuid &id, const QString &fieldName,
                       const std::optional<QString> &text, bool resolved);
    // The record's field goes out holding none: the server's copy names a record gone.
    void clearOnServer(SyncRecordKind kind, const QUuid &id, const QString &fieldName);
    // Before a pulled deletion: what names the deleted record here is cleared on the server too.
    void clearReferencesTo(const Record &deleted);
    // The record goes out deleted, unless the server never held it (then its row goes).
    void deleteOnServer(const std::shared_ptr<StoredTevraSyncRecord> &row);
    // A task held without a project, waiting for its own, goes as that project did.
    void removeWaitingTask(const std::shared_ptr<StoredTask> &task, const std::shared_ptr<StoredTevraSyncRecord> &row);
    // A task waiting for its project (held without one, or under its old one here) joins it once it
    // is here, goes once it is deleted and the whole feed is read, and waits on otherwise; the kept
    // reference of a task gone goes.
    void resolveWaitingTask(const std::shared_ptr<StoredTevraPendingReference> &reference,
                            const std::shared_ptr<StoredTask> &task, const std::shared_ptr<StoredProject> &project,
                            bool projectGone);
    // A task deleted here only with its project, which the server holds on another one: its
    // deletion gives way, and the task is pulled as any other, back with what the deletion took of
    // the user's (a rename the server may not hold, its favourite). A task the feed deletes forgets
    // those.
    void giveWayToMove(const TaskDTO &record);
    // The task's project as the pulled record names it: held, or kept while not held yet.
    void applyTaskProject(StoredTask &task, const TaskDTO &record, const std::shared_ptr<StoredProject> &project);
    // Deleted by this batch, or on an earlier page while tasks of it waited, or here with the
    // deletion not out yet.
    bool projectDeleted(const QUuid &id);
    // Tasks of the project wait for the rest of the feed: a newer revision that names the project
    // goes as it did, on any later page.
    void rememberDeletedProject(const QUuid &id);
    // The project of this bookkeeping row id is remembered as deleted.
    bool deletionRemembered(const QString &key);
    // A record of this device that the server did not hold at revision `rev` (its create refused,
    // not out yet, taken after it, or sent unanswered and not named by the feed yet): no other
    // device can have seen it there.
    bool unseenBefore(SyncRecordKind kind, const QUuid &id, qint64 rev);
    // A create of this device sent unanswered that this batch named, and so noted.
    bool createNamedByThisBatch(SyncRecordKind kind, const QUuid &id) const;
    // A record a kept store held, by bookkeeping row id: the server may hold it from before.
    bool isKeptRecord(const QString &key);
    // The pulled record names none where this device names `own`, a record of its own the server did
    // not hold at `rev`: a device that never saw it let the reference go, and this one keeps it. Not
    // where the pulled values replaced an edit sent from here unanswered: the server takes an edit
    // only with what it names, so none is the value of the edit that stands, which stands whole.
    // Nor where a create taken without its answer names a record whose create this batch told too:
    // that revision only bounds the record's first one, which another device may have seen.
    template <typename T>
    bool letGoElsewhere(const Frame &frame, SyncRecordKind kind, const std::optional<QString> &pulled,
                        const std::shared_ptr<T> &own, qint64 rev)
    {
        if ((frame.editSentUnanswered && !frame.keptUploadUnanswered) || pulled || !own)
            return false;
        if (frame.createSentUnanswered && createNamedByThisBatch(kind, own->id()))
            return false;
        return unseenBefore(kind, own->id(), rev);
    }
    // The record goes out again with the reference it keeps, based on the pulled values.
    void keepOwnReference(StoredTevraSyncRecord &row, const QJsonObject &pulled);
    // An entry whose project's deletion here cleared its project and task, the clearing due or sent
    // unanswered, which the server holds on another live project: it takes that project and task, and the row is clean
    // for the settling of a change sent, which reads the clearing as no write. Returns the fields
    // the user changed after the last sending, which go out again on the pulled values.
    QJsonObject takeMoveOffProjectGone(StoredEntry &entry, StoredTevraSyncRecord &row, const EntryDTO &record);
    // The entry's clearing by its project's deletion here is settled.
    void dropClearingNote(const StoredTevraSyncRecord &row);
    // The entry's project and task as the pulled record names them: held here, kept while not held
    // yet, or dropped (a task outside its project, which then goes out without it).
    void applyEntryReferences(StoredEntry &entry, const EntryDTO &record);
    template <typename T>
    static std::shared_ptr<T> resolve(const QHash<QUuid, std::shared_ptr<T>> &map, const std::optional<QString> &text);

    StoreContext &m_context;
    QUuid m_profileID;
    QDateTime m_now;
    PullTables m_tables;
    // The profile's kept references, by key.
    QHash<QString, std::shared_ptr<StoredTevraPendingReference>> m_pending;
    // Records the batch deleted: a reference to one is dropped, not kept.
    QSet<QUuid> m_deleted;
    // The profile's changes sent without an answer, by bookkeeping row id.
    QHash<QString, std::shared_ptr<StoredTevraSentChange>> m_sent;
    // The bases of the changes of the batch's records, by bookkeeping row id.
    QHash<QString, std::shared_ptr<StoredTevraChangeBase>> m_bases;
    // Changes sent unanswered that never arrived, due again on the pulled values kept here, by
    // bookkeeping row id.
    QHash<QString, QJsonObject> m_goingOutAgain;
    // See `leftChangesForServer`.
    bool m_changesDue = false;
    // The batch ends the feed: what waited for the rest of it is settled now.
    bool m_feedRead = true;
    // The revisions of this device's creates looked up, by bookkeeping row id; 0 for none.
    QHash<QString, qint64> m_ownCreates;
    // This device's creates sent unanswered that the batch named, by bookkeeping row id.
    QSet<QString> m_createsNamedByFeed;
    // The project each live task of the batch names.
    QHash<QUuid, QUuid> m_taskProjects;
    // The batch's tasks whose deletion here waits and was made with their project, by row id.
    QHash<QString, std::shared_ptr<StoredTevraTaskDeletedWithProject>> m_deletedWithProject;
    // Entries whose project and task a project's deletion here cleared, by bookkeeping row.
    QHash<QString, std::shared_ptr<StoredTevraEntryClearedWithProject>> m_clearedWithProject;
    // Of those, the ones another client moved onto a live project while the entry was read, by
    // bookkeeping row.
    QSet<QString> m_clearingsGivenWay;
    // Whether a project's deletion is kept from an earlier page, by its bookkeeping row id.
    QHash<QString, bool> m_deletedProjects;
    // Deletions from here the server confirmed that the feed has not named yet, by bookkeeping row id.
    QHash<QString, std::shared_ptr<StoredTevraConfirmedDeletion>> m_confirmedDeletions;
};
