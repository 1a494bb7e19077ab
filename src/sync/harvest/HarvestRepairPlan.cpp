/*
 * Decides how several remote copies of one local entry are reduced to one, or to none when the
 * entry is being deleted. The plan from choose holds the link, the newest record and the survivor,
 * plus the flags for a pending deletion and a closed survivor that steer check. The remaining
 * functions supply the content to write, the copies to delete in order, and the test whether a
 * remote entry already has the written content. Nothing here contacts the server or changes a
 * link.
 */
#include "HarvestRepairPlan.h"

#include "HarvestDates.h"
#include "HarvestRemoteLockState.h"

#include "model/StoredHarvestRecordLink.h"

#include <algorithm>

namespace {

bool hasLocalChanges(const StoredHarvestRecordLink &link)
{
    return link.isDirty() || link.isDeletionPending();
}

// A link without a remote id sorts after every link with one.
bool isBefore(const StoredHarvestRecordLink &a, const StoredHarvestRecordLink &b)
{
    // Two links without an id are equal in this order, as min_element requires of its comparison.
    if (!a.remoteID())
        return false;
    return !b.remoteID() || *a.remoteID() < *b.remoteID();
}

bool sameInstant(const QString &dayA, const std::optional<QString> &timeA, const QString &dayB,
                 const std::optional<QString> &timeB, const QTimeZone &zone)
{
    const auto a = timeA ? harvestDate(dayA, timeA, zone) : std::nullopt;
    const auto b = timeB ? harvestDate(dayB, timeB, zone) : std::nullopt;
    // Two missing times match and one missing time does not. Present times are compared as
    // instants, so different spellings that harvestDate reads alike are equal, but a time it
    // cannot read matches nothing.
    if (!timeA || !timeB)
        return !timeA && !timeB;
    return a && b && *a == *b;
}

} // namespace

HarvestRepairPlan HarvestRepairPlan::choose(const QList<HarvestTimeEntry> &records, const Links &links,
                                            const QUuid &localID)
{
    HarvestRepairPlan plan;
    Links changed;
    std::copy_if(links.cbegin(), links.cend(), std::back_inserter(changed),
                 [](const auto &link) { return hasLocalChanges(*link); });
    plan.hasMultipleLocalChanges = changed.size() > 1;
    // A single link with local changes wins, whatever its entry. With none or several, the link of
    // the given local entry is taken, and failing that the one with the lowest remote id.
    if (changed.size() == 1) {
        plan.mainLink = changed.front();
    } else {
        const auto own =
            std::find_if(links.cbegin(), links.cend(), [&](const auto &link) { return link->localID() == localID; });
        if (own != links.cend())
            plan.mainLink = *own;
        else if (!links.empty())
            plan.mainLink = *std::min_element(links.cbegin(), links.cend(),
                                              [](const auto &a, const auto &b) { return isBefore(*a, *b); });
    }
    plan.isDeletionPending = plan.mainLink && plan.mainLink->isDeletionPending();

    std::optional<QDateTime> newestAt;
    for (const auto &record : records) {
        const auto updatedAt = parseHarvestTimestamp(record.updatedAt);
        // The first record is always taken. After that a readable timestamp beats an unreadable
        // one, a later one beats an earlier one, and the lower id wins a tie: ids 9 and 4 with
        // equal times give 4 in either order.
        const bool later = !plan.newest || (updatedAt && (!newestAt || *updatedAt > *newestAt))
                           || (updatedAt == newestAt && record.id < plan.newest->id);
        if (later) {
            plan.newest = record;
            newestAt = updatedAt;
        }
        if (!plan.survivor || record.id < plan.survivor->id)
            plan.survivor = record;
    }
    // The first closed record in list order replaces the lowest id as survivor, since a closed
    // entry cannot be deleted in favour of another.
    const auto closed = std::find_if(records.cbegin(), records.cend(), &HarvestRemoteLockState::isLocked);
    if (closed != records.cend()) {
        plan.survivor = *closed;
        plan.isSurvivorClosed = true;
    }
    return plan;
}

bool HarvestRepairPlan::isEditable(const HarvestTimeEntry &record)
{
    // A missing billed flag does not equal false, so such a record is not editable, although the
    // lock test treats it as unbilled.
    return !record.isLocked && record.approvalStatus == QLatin1String("unsubmitted") && record.isBilled == false
           && !record.invoice && !record.isRunning && record.startedTime.has_value();
}

HarvestRepairPlan::Check HarvestRepairPlan::check(const QList<HarvestTimeEntry> &records,
                                                  bool isLocalEntryRunning) const
{
    const auto isDeletable = [&](const HarvestTimeEntry &record) {
        // The closed survivor is excused from the lock and billing tests but must still be stopped
        // and have a start time. A second closed copy fails isEditable and blocks the repair.
        return isSurvivorClosed && record.id == survivor->id ? !record.isRunning && record.startedTime.has_value()
                                                              : isEditable(record);
    };
    if (!std::all_of(records.cbegin(), records.cend(), isDeletable))
        return Check::notEditable;
    if (!isDeletionPending && !survivor)
        return Check::noSurvivor;
    if (isLocalEntryRunning)
        return Check::localTimerRunning;
    // The copies must agree with the survivor on billable flag and rates, because writeFromRecord
    // carries none of these over. A pending deletion keeps no copy to compare with.
    if (!isDeletionPending && !isSurvivorClosed) {
        const bool billingMatches = std::all_of(records.cbegin(), records.cend(), [&](const HarvestTimeEntry &r) {
            return r.billable == survivor->billable && r.billableRate == survivor->billableRate
                   && r.costRate == survivor->costRate;
        });
        if (!billingMatches)
            return Check::billingDiffers;
    }
    return Check::passes;
}

HarvestTimeEntryWrite HarvestRepairPlan::writeFromRecord(const HarvestTimeEntry &record)
{
    HarvestTimeEntryWrite write;
    write.projectId = record.project.id;
    write.taskId = record.task.id;
    write.spentDate = record.spentDate;
    write.startedTime = record.startedTime;
    write.endedTime = record.endedTime;
    // Missing notes become empty text, and remoteMatchesWrite treats them the same way, so a write
    // made from a record matches that record's notes.
    write.notes = record.notes.value_or(QString());
    return write;
}

HarvestTimeEntryWrite HarvestRepairPlan::write(const std::optional<HarvestTimeEntryWrite> &localWrite) const
{
    if (localWrite)
        return *localWrite;
    // Without a local write the plan must come from at least one record. The assertion disappears
    // in builds that disable it, so callers have to ensure this.
    Q_ASSERT(newest);
    return writeFromRecord(*newest);
}

QList<HarvestTimeEntry> HarvestRepairPlan::deleteList(const QList<HarvestTimeEntry> &records,
                                                      const std::optional<qint64> &currentSurvivorID,
                                                      bool isDeletionPending,
                                                      const std::function<bool(const HarvestTimeEntry &)> &isOwnCopy,
                                                      bool isSurvivorClosed)
{
    QList<HarvestTimeEntry> list;
    for (const auto &record : records) {
        const bool isSurvivor = currentSurvivorID && record.id == *currentSurvivorID;
        // A closed survivor is left out even when a deletion is pending.
        if (isSurvivorClosed && isSurvivor)
            continue;
        // A pending deletion lists the copies that isOwnCopy accepts, which may include the
        // survivor. Otherwise everything except the survivor goes.
        if (isDeletionPending ? isOwnCopy(record) : !isSurvivor)
            list.append(record);
    }
    // Ascending by id with the survivor last: ids 5, 3, 8 and survivor 3 give 5, 8, 3. The
    // survivor gets this far only in a pending deletion, and stays until the other copies have had
    // their turn.
    std::stable_sort(list.begin(), list.end(), [&](const HarvestTimeEntry &a, const HarvestTimeEntry &b) {
        const bool aLast = currentSurvivorID && a.id == *currentSurvivorID;
        const bool bLast = currentSurvivorID && b.id == *currentSurvivorID;
        return aLast != bLast ? bLast : a.id < b.id;
    });
    return list;
}

bool HarvestRepairPlan::remoteMatchesWrite(const HarvestTimeEntryWrite &write, const HarvestTimeEntry &remote,
                                           const QTimeZone &zone)
{
    // A write without an end time matches only a running entry, and one with an end time only a
    // stopped entry.
    return remote.spentDate == write.spentDate && remote.project.id == write.projectId && remote.task.id == write.taskId
           && remote.notes.value_or(QString()) == write.notes && !write.endedTime.has_value() == remote.isRunning
           && sameInstant(remote.spentDate, remote.startedTime, write.spentDate, write.startedTime, zone)
           && sameInstant(remote.spentDate, remote.endedTime, write.spentDate, write.endedTime, zone);
}
