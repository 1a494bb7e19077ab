#pragma once

#include "HarvestTimeEntry.h"
#include "HarvestTimeEntryWrite.h"

#include <QList>
#include <QTimeZone>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class StoredHarvestRecordLink;

// The decisions of a duplicate repair, apart from its requests and the store: which link speaks for
// the local side, which copy survives and what it must carry, whether the repair may go on, and
// which copies go. Pure functions over what the repair read.
struct HarvestRepairPlan {
    using Links = std::vector<std::shared_ptr<StoredHarvestRecordLink>>;

    // The link with local changes, else the link of the local entry, else the one with the smallest
    // remote id (a link without one comes last; ties keep fetch order); none without links.
    std::shared_ptr<StoredHarvestRecordLink> mainLink;
    bool isDeletionPending = false;
    // Two or more links are dirty or pending deletion: which one wins cannot be told.
    bool hasMultipleLocalChanges = false;
    // The copy edited last on Harvest (the smaller id among equal times).
    std::optional<HarvestTimeEntry> newest;
    // The copy with the smallest id; the one copy Harvest closed (locked, approved, billed) when
    // there is one, since that copy can be neither deleted nor rewritten.
    std::optional<HarvestTimeEntry> survivor;
    // The survivor is closed: it stays as Harvest holds it and only the open copies go.
    bool isSurvivorClosed = false;

    // `records` as read back now, ascending by id; `links` as fetched.
    static HarvestRepairPlan choose(const QList<HarvestTimeEntry> &records, const Links &links, const QUuid &localID);

    enum class Check { passes, notEditable, noSurvivor, localTimerRunning, billingDiffers };
    // Checked once "prepared" is journaled; the first failing check stops the repair for later. A
    // closed survivor must be a finished entry with clock times; only the copies to delete need be
    // editable.
    Check check(const QList<HarvestTimeEntry> &records, bool isLocalEntryRunning) const;
    // Harvest lets the copy be changed or deleted: unlocked, unsubmitted, not billed, not invoiced,
    // stopped, with a start time.
    static bool isEditable(const HarvestTimeEntry &record);

    // The survivor takes the local write when there is one, else the content of the newest copy.
    HarvestTimeEntryWrite write(const std::optional<HarvestTimeEntryWrite> &localWrite) const;
    static HarvestTimeEntryWrite writeFromRecord(const HarvestTimeEntry &record);

    // The copies to delete, ascending, the current survivor's id last. With the local entry deleted
    // only its own copies go (`isOwnCopy`); others wait for a repair of their own. A closed survivor
    // never goes.
    static QList<HarvestTimeEntry> deleteList(const QList<HarvestTimeEntry> &records,
                                              const std::optional<qint64> &currentSurvivorID, bool isDeletionPending,
                                              const std::function<bool(const HarvestTimeEntry &)> &isOwnCopy,
                                              bool isSurvivorClosed = false);

    // The remote copy already carries the write: same day, project, task, notes, running state and
    // the same start and end instants in the zone.
    static bool remoteMatchesWrite(const HarvestTimeEntryWrite &write, const HarvestTimeEntry &remote,
                                   const QTimeZone &zone);
};
