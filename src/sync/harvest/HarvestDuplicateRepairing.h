#pragma once

#include "HarvestAPI.h"
#include "HarvestTimeEntry.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>

class StoredHarvestSyncState;

// What the resumption of deferred duplicate repairs hands back to a listing: the entries left to
// reconcile, what it keeps back from the reconcile, whether a repair is still deferred (one the user
// was told Harvest refuses does not count), and whether the listing may be recorded as pulled (false
// when a deferred repair could not be journaled).
struct HarvestRepairResumption {
    QList<HarvestTimeEntry> entries;
    QSet<QUuid> keptLocalIDs;
    QSet<qint64> keptRemoteIDs;
    bool isRepairPending = false;
    bool cursorsAllowed = true;
};

// The duplicate repair as the provider reaches it: brings remote entries that carry one local
// entry's reference down to one, and resumes repairs deferred by earlier passes. Implementations
// check the provider's profile binding after each of their own requests. Main thread only.
class HarvestDuplicateRepairing
{
public:
    virtual ~HarvestDuplicateRepairing() = default;

    // `duplicates` holds two or more entries referencing `localID`; the survivor, if any.
    virtual QCoro::Task<std::optional<HarvestTimeEntry>> repairDuplicates(QList<HarvestTimeEntry> duplicates,
                                                                          QUuid localID, HarvestAPI api,
                                                                          std::shared_ptr<StoredHarvestSyncState> state,
                                                                          QString token, QUuid profileID) = 0;
    virtual QCoro::Task<HarvestRepairResumption> resumeDeferredRepairs(QList<HarvestTimeEntry> entries, HarvestAPI api,
                                                                       std::shared_ptr<StoredHarvestSyncState> state,
                                                                       QString token, QUuid profileID,
                                                                       bool isFullPassRequested,
                                                                       QSet<QUuid> keptLocalIDs) = 0;
};
