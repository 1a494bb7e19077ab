#pragma once

#include "HarvestDuplicateIdentity.h"
#include "HarvestDuplicateRepairing.h"
#include "HarvestRepairLog.h"

#include <QHash>
#include <functional>

class HarvestSyncProvider;
class StoreContext;
class StoredEntry;
class StoredHarvestRecordLink;

// Brings the remote copies of one local entry down to one: the copy with the smallest id stays and
// takes the local write (or the content of the copy edited last), the others are deleted, and the
// local entries of the copies are kept as recoverable entries ("duplicateRepair") and removed. Each
// step is journaled before its request goes out; a repair that cannot finish now leaves its pending
// file, and `resumeDeferredRepairs` takes it up again with growing delays. Requests go one at a
// time in ascending id; after every reply the profile binding is checked, and every copy is read
// again and compared before it is changed. Owned by its provider. Main thread only.
class HarvestDuplicateRepair final : public HarvestDuplicateRepairing
{
public:
    // The points a crash test stops at: journal line written, pending file written, store saved,
    // request about to go.
    enum class Step { journalLine, pendingFile, save, request };
    using StepObserver = std::function<void(Step, const QString &what)>;

    // Journals in the provider's folder, or in `logDirectory`.
    explicit HarvestDuplicateRepair(HarvestSyncProvider &provider);
    HarvestDuplicateRepair(HarvestSyncProvider &provider, std::optional<QString> logDirectory);

    QCoro::Task<std::optional<HarvestTimeEntry>> repairDuplicates(QList<HarvestTimeEntry> duplicates, QUuid localID,
                                                                  HarvestAPI api,
                                                                  std::shared_ptr<StoredHarvestSyncState> state,
                                                                  QString token, QUuid profileID) override;
    QCoro::Task<HarvestRepairResumption> resumeDeferredRepairs(QList<HarvestTimeEntry> entries, HarvestAPI api,
                                                               std::shared_ptr<StoredHarvestSyncState> state,
                                                               QString token, QUuid profileID, bool isFullPassRequested,
                                                               QSet<QUuid> keptLocalIDs) override;

    const HarvestRepairLog &repairLog() const { return m_log; }
    // Deferrals whose pending file could not be written, by local entry; kept in memory only.
    const QHash<QUuid, HarvestRepairLog::Event> &deferredRepairs() const { return m_deferred; }
    void setStepObserver(StepObserver observer) { m_observer = std::move(observer); }

    // ---- Scheduling helpers (HarvestDuplicateRepair+Scheduling.cpp) ----
    HarvestRepairLocalState makeLocalState(const StoredHarvestRecordLink &link) const;
    // The links of the local id and of the remote ids, ordered by upper-case UUID text.
    QList<HarvestRepairLocalState> currentLocalStates(const QUuid &localID, const QSet<qint64> &remoteIDs,
                                                      const QUuid &connectionID) const;
    // Appends every copy Harvest has of the records' references that is the same entry as one of
    // them. `records` holds what was appended so far when this throws.
    QCoro::Task<> refetchRepairGroup(QList<HarvestTimeEntry> *records, HarvestAPI api,
                                     std::shared_ptr<StoredHarvestSyncState> state, QString token, QUuid profileID);

private:
    struct Run;
    QCoro::Task<std::optional<HarvestTimeEntry>> execute(std::shared_ptr<Run> run);
    QCoro::Task<> updateSurvivor(std::shared_ptr<Run> run);
    QCoro::Task<> deleteCopies(std::shared_ptr<Run> run);
    std::optional<HarvestTimeEntry> finish(Run &run);
    // The local edit of an entry whose copy went beside a closed copy gives way to that copy: kept as
    // a recoverable entry and told once when it differs; the entry then reads as the closed copy.
    void giveWayToClosedCopy(Run &run);
    // Drops the recoverable copy kept of a remote entry whose deletion or rewrite Harvest refused.
    void withdrawArchive(qint64 remoteID, const QUuid &profileID);
    HarvestRepairLog::Event event(const Run &run, const QString &phase) const;
    void append(const HarvestRepairLog::Event &event);
    // The journal line, then the pending file (replaced or removed), each reported on its own.
    void savePending(const HarvestRepairLog::Event &event);
    void removePending(const HarvestRepairLog::Event &event);
    void save();
    void requireBound(const QUuid &profileID) const;
    void checkLocalEditVersions(const Run &run) const;
    void observe(Step step, const QString &what) const;

    // Scheduling. The links and entries of every group a resumption looks at, read once in slices
    // of ids (a fetch per group would not scale to a thousand groups), and again after a repair ran.
    struct LocalSide;
    static LocalSide readLocalSide(StoreContext &context, const QUuid &connectionID, const QSet<qint64> &remoteIDs,
                                   const QSet<QUuid> &localIDs);
    HarvestRepairLocalState makeLocalState(const StoredHarvestRecordLink &link,
                                           const std::shared_ptr<StoredEntry> &entry) const;
    QList<HarvestRepairLocalState> localStates(const LocalSide &side, const QUuid &localID,
                                               const QSet<qint64> &remoteIDs) const;
    // Keeps the group's entries back from the pass, which is then incomplete.
    static void holdBack(const LocalSide &side, const QUuid &localID, const QList<HarvestTimeEntry> &records,
                         HarvestRepairResumption &result);
    // Settles a group no repair can change: nothing waits for it any more, its copies all stay.
    void keepCopies(const QUuid &localID, const QList<HarvestTimeEntry> &records, const QUuid &profileID,
                    bool isPending);
    // Copies carrying the entry's one reference that no repair can bring down to one (two closed, or
    // one closed without clock times): the entry stays doubled, and the user is told so once, when
    // the copies first come here (a later pass finds each linked, or mirrored as hours only).
    void tellDoubled(const QUuid &localID, const QList<HarvestTimeEntry> &copies, const QUuid &profileID);
    // Stores the notice that Harvest holds the entry (or `copies`, made there) twice, `reason` saying
    // why, told by the pass.
    void recordDoubled(const QUuid &localID, const QList<HarvestTimeEntry> &copies, const QString &reason,
                       const QUuid &profileID);

    HarvestSyncProvider &m_provider;
    HarvestRepairLog m_log;
    HarvestDuplicateIdentity m_identity;
    QHash<QUuid, HarvestRepairLog::Event> m_deferred;
    // Local entries whose last repair failed at a deletion or rewrite Harvest refused.
    QSet<QUuid> m_refusedChanges;
    // By local entry, the copies its last repair read and left as they are, since they match the
    // group no more (or nothing is doubled any more): entries of their own, for the pull to take.
    QHash<QUuid, QList<HarvestTimeEntry>> m_apart;
    StepObserver m_observer;
};
