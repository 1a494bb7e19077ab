#pragma once

#include "HarvestProjectAssignment.h"
#include "HarvestTimeEntry.h"
#include "model/StoredHarvestDurationEntry.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QTimeZone>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class HarvestCatalogueIndex;
class StoreContext;
class StoredEntry;
class StoredHarvestRecordLink;
class TaskCancellation;

// One pull from Harvest applied to the profile's store: the catalogue from the project
// assignments, each pulled entry as a local entry with its link or as an hours-only mirror, and on
// a full pull the removal of what Harvest no longer has. Entries with unpushed local edits or a
// pending deletion are never overwritten.
//
// The pass saves its own context (never through the application's save, which would stamp the
// pulled records and report them as local edits) and never leaves work unsaved while other code
// runs: it saves before every pause and rolls its unsaved work back when it fails. After every
// pause it checks that the run still goes on and the store is still the one it started with; if
// not it ends with CancellationError without touching the context again. One object per pass,
// main thread only.
class HarvestPullReconciler
{
public:
    struct Result {
        int created = 0;
        int updated = 0;
        int skipped = 0;
        bool operator==(const Result &) const = default;
    };
    using Progress = std::function<void(int processed, int total)>;
    using BindingCheck = std::function<bool()>;

    // `cancellation` may be null; an empty `isBound` counts as always bound.
    HarvestPullReconciler(StoreContext &context, TaskCancellation *cancellation = nullptr, BindingCheck isBound = {});
    ~HarvestPullReconciler();

    // Throws the store's errors and CancellationError; an entry whose dates do not read is logged
    // and left out (and a full pull then removes nothing).
    QCoro::Task<Result> reconcile(std::optional<QList<HarvestProjectAssignment>> assignments,
                                  QList<HarvestTimeEntry> entries, QUuid connectionID, QString timeZoneIdentifier,
                                  bool isFullPull, QSet<QUuid> protectedLocalIDs, QSet<qint64> protectedRemoteIDs,
                                  Progress progress = {});

    // ---- Matching ----
    // The local id a pulled entry's reference names, when it was written for this connection.
    static std::optional<QUuid> referencedLocalID(const HarvestTimeEntry &entry, const QUuid &connectionID);
    // The candidate when exactly one pulled entry names it and its link (if any) has no remote id.
    static std::optional<QUuid>
    adoptableLocalID(const QUuid &candidate, const QHash<QUuid, QSet<qint64>> &referencesByLocalID,
                     const QHash<QUuid, std::shared_ptr<StoredHarvestRecordLink>> &linksByLocalID);

    // ---- Applying a timed entry ----
    // Makes the entry and its link mirror the remote entry; the link ends clean. Saves nothing.
    static void applyRemoteEntry(const HarvestTimeEntry &remote, const QString &day, StoredEntry &entry,
                                 StoredHarvestRecordLink &link, HarvestCatalogueIndex &catalogue,
                                 const QTimeZone &zone);

    // ---- Hours-only mirrors ----
    // The mirror holds this update of the entry and its link (if any) is retired already.
    static bool durationEntryIsCurrent(const StoredHarvestDurationEntry *mirror, const HarvestTimeEntry &entry,
                                       const QDateTime &updatedAt, const StoredHarvestRecordLink *link);
    static StoredHarvestDurationEntry::RemoteFields mirrorFields(const HarvestTimeEntry &entry, const QString &day);

private:
    using LinkPointer = std::shared_ptr<StoredHarvestRecordLink>;
    using EntryPointer = std::shared_ptr<StoredEntry>;
    using MirrorPointer = std::shared_ptr<StoredHarvestDurationEntry>;

    // The working state of the pass.
    struct Pass;

    QCoro::Task<Result> run(std::optional<QList<HarvestProjectAssignment>> assignments, QList<HarvestTimeEntry> entries,
                            QUuid connectionID, QString timeZoneIdentifier, bool isFullPull,
                            QSet<QUuid> protectedLocalIDs, QSet<qint64> protectedRemoteIDs, Progress progress);
    void applyAssignments(const QList<HarvestProjectAssignment> &assignments);
    void preloadIncremental(const QList<HarvestTimeEntry> &entries);
    // The local entries of the preloaded links and of the referenced ids, in slices of ids.
    void preloadEntries();
    void indexLinks(const std::vector<LinkPointer> &links);
    void indexMirrors(const std::vector<MirrorPointer> &mirrors);
    // One pulled entry; true when it was applied (skipped and rejected entries give false).
    bool reconcileEntry(const HarvestTimeEntry &entry);
    bool reconcileDurationOnly(const HarvestTimeEntry &entry, const QDateTime &updatedAt, const QString &day,
                               const LinkPointer &link);
    bool reconcileUnlinked(const HarvestTimeEntry &entry, const QDateTime &updatedAt, const QString &day);
    bool reconcileLinked(const HarvestTimeEntry &entry, const QString &day, const LinkPointer &link,
                         EntryPointer local);
    // Inserts a new local entry for the pulled one (created) or counts an existing one (updated).
    EntryPointer ensureLocalEntry(EntryPointer local, const QUuid &id, const HarvestTimeEntry &entry);
    // Deletes the local entry of a clean link and keeps the link as an hours-only marker; a link
    // with local edits is dropped instead and the entry kept.
    void retireLinkedEntry(const QDateTime &updatedAt, const LinkPointer &link);
    void sweepRemovals(const QSet<QUuid> &protectedLocalIDs, const QSet<qint64> &protectedRemoteIDs);
    // The local entry by id: from the preload, else from the store unless the preload covered it.
    // A failed read ends the pass: taken for "no entry" it would make a second one.
    EntryPointer localEntry(const QUuid &id);
    void logInvalidDates(qint64 remoteID);

    // Saves when the context has changes, gives other work a turn, then checks the run is still on.
    QCoro::Task<> pause();
    bool isStillBound() const;

    StoreContext &m_context;
    TaskCancellation *m_cancellation;
    BindingCheck m_isBound;
    // Set once the pass may no longer touch the context (unbound, cancelled).
    bool m_released = false;
    std::unique_ptr<Pass> m_pass;
};
