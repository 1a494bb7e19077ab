/*
 * Describes how Harvest record links map to store columns, builds new links and finds entry links
 * by Harvest id or local id. The connection, kind and local id go into the link's id text and are
 * also kept as columns of their own, because the predicates filter on those columns. kindPredicate
 * is the common base of both entry lookups: entryLinksDescriptor puts the two id lists into one
 * query, while fetchEntryLinks splits them over several fetches and merges what comes back by link
 * id.
 */
#include "StoredHarvestRecordLink.h"

#include "platform/store/StoreContext.h"
#include "text/UuidText.h"

#include <QHash>

namespace {

// Upper limit of ids in one `in` predicate. A list of 1200 ids takes three fetches, with 500, 500
// and 200 ids.
constexpr size_t idSliceSize = 500;

} // namespace

const RecordDescriptor &StoredHarvestRecordLink::recordDescriptor()
{
    using S = StoredHarvestRecordLink;
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid. The predicates below name these columns as plain strings, so a renamed
    // attribute must be renamed there too. The last two indexes cover kindPredicate joined with a
    // remote id or a local id.
    static const RecordDescriptor descriptor = RecordType<S>("StoredHarvestRecordLink")
                                                   .id(&S::m_id)
                                                   .attribute("connectionID", &S::m_connectionID)
                                                   .attribute("localID", &S::m_localID)
                                                   .attribute("kindRaw", &S::m_kindRaw)
                                                   .attribute("remoteID", &S::m_remoteID)
                                                   .attribute("remoteUpdatedAt", &S::m_remoteUpdatedAt)
                                                   .attribute("pendingChangesData", &S::m_pendingChangesData)
                                                   .attribute("isDirty", &S::m_isDirty)
                                                   .attribute("isDeletionPending", &S::m_isDeletionPending)
                                                   .attribute("isRemoteActive", &S::m_isRemoteActive)
                                                   .attribute("isRemoteLocked", &S::m_isRemoteLocked)
                                                   .attribute("remoteLockReason", &S::m_remoteLockReason)
                                                   .index({"connectionID", "isDirty"})
                                                   .index({"connectionID", "kindRaw", "remoteID"})
                                                   .index({"connectionID", "kindRaw", "localID"})
                                                   .build();
    return descriptor;
}

QString StoredHarvestRecordLink::makeID(const QUuid &connectionID, HarvestRecordKind kind, const QUuid &localID)
{
    // The same three inputs give the same text each time, so a second link made for the same local
    // record carries the same id as the first. A change of case or separator would make new ids
    // differ from those already stored.
    return uuidLower(connectionID) + QLatin1Char(':') + rawValue(kind) + QLatin1Char(':') + uuidLower(localID);
}

std::shared_ptr<StoredHarvestRecordLink> StoredHarvestRecordLink::init(const QUuid &connectionID,
                                                                       HarvestRecordKind kind, const QUuid &localID,
                                                                       std::optional<qint64> remoteID,
                                                                       std::optional<QDateTime> remoteUpdatedAt,
                                                                       bool isDirty, bool isRemoteActive)
{
    // The default constructor is private, so std::make_shared could not reach it. Pending changes,
    // the deletion flag and the lock fields keep their initial values, and the caller has to
    // insert the link.
    std::shared_ptr<StoredHarvestRecordLink> link(new StoredHarvestRecordLink);
    link->m_id = makeID(connectionID, kind, localID);
    link->m_kindRaw = rawValue(kind);
    link->m_connectionID = connectionID;
    link->m_localID = localID;
    link->m_remoteID = remoteID;
    link->m_remoteUpdatedAt = remoteUpdatedAt;
    link->m_isDirty = isDirty;
    link->m_isRemoteActive = isRemoteActive;
    return link;
}

Predicate StoredHarvestRecordLink::otherKindsPredicate(const QUuid &connectionID, HarvestRecordKind kind)
{
    return field("connectionID") == connectionID && field("kindRaw") != rawValue(kind);
}

Predicate StoredHarvestRecordLink::kindPredicate(const QUuid &connectionID, HarvestRecordKind kind)
{
    return field("connectionID") == connectionID && field("kindRaw") == rawValue(kind);
}

FetchDescriptor StoredHarvestRecordLink::entryLinksDescriptor(const QUuid &connectionID,
                                                              const std::vector<qint64> &remoteIDs,
                                                              const std::vector<QUuid> &localIDs)
{
    // Holds when both lists are empty. Without it the query would fall back to the kind alone and
    // return every entry link of the connection.
    Predicate matching = Predicate::never();
    if (remoteIDs.empty() && !localIDs.empty())
        matching = field("localID").in(localIDs);
    else if (!remoteIDs.empty() && localIDs.empty())
        matching = field("remoteID").in(remoteIDs);
    else if (!remoteIDs.empty() && !localIDs.empty())
        matching = field("remoteID").in(remoteIDs) || field("localID").in(localIDs);
    return FetchDescriptor(kindPredicate(connectionID, HarvestRecordKind::entry) && matching);
}

std::vector<std::shared_ptr<StoredHarvestRecordLink>>
StoredHarvestRecordLink::fetchEntryLinks(StoreContext &context, const QUuid &connectionID,
                                         const std::vector<qint64> &remoteIDs, const std::vector<QUuid> &localIDs)
{
    // Maps a link's id to its index in `links`, which removes duplicates while keeping the order
    // of first discovery.
    QHash<QString, size_t> positions;
    std::vector<std::shared_ptr<StoredHarvestRecordLink>> links;
    const Predicate entryLinks = kindPredicate(connectionID, HarvestRecordKind::entry);
    auto collect = [&](const Predicate &predicate) {
        for (auto &link : context.fetch<StoredHarvestRecordLink>(FetchDescriptor(entryLinks && predicate))) {
            auto found = positions.find(link->id());
            if (found != positions.end()) {
                // A link can match by remote id in one slice and by local id in another. The later
                // pointer replaces the earlier one in the same position, so the result does not
                // grow.
                links[*found] = link;
            } else {
                positions.insert(link->id(), links.size());
                links.push_back(link);
            }
        }
    };
    auto collectInSlices = [&](const char *name, const auto &ids) {
        for (size_t start = 0; start < ids.size(); start += idSliceSize) {
            // The minimum keeps the last slice inside the list: with 1200 ids and start 1000, the
            // end is 1200 and not 1500.
            const auto end = ids.begin() + qsizetype(std::min(ids.size(), start + idSliceSize));
            collect(field(name).in(std::vector(ids.begin() + qsizetype(start), end)));
        }
    };
    // Remote ids go first, so links found through them lead the result. An empty list runs no
    // fetch at all.
    collectInSlices("remoteID", remoteIDs);
    collectInSlices("localID", localIDs);
    return links;
}
