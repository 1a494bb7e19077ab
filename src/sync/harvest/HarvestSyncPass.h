#pragma once

#include "HarvestAPI.h"
#include "HarvestProjectAssignment.h"
#include "HarvestTimeEntry.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>

class StoredHarvestSyncState;

// The working values of one Harvest sync pass, from its start to its end step.
struct HarvestSyncPass {
    explicit HarvestSyncPass(HarvestAPI client) : api(std::move(client)) {}

    HarvestAPI api;
    // The full flag the pass was asked for (the repair step reads it, not `isFullPull`).
    bool requestedFull = false;
    QUuid profileID;
    std::shared_ptr<StoredHarvestSyncState> state;
    QString token;
    // The initial import this pass drives, while the connection never completed a full reconcile.
    std::optional<QUuid> importID;
    QDateTime startedAt;
    bool isFullPull = false;
    // Absent when the catalogue was not due.
    std::optional<QList<HarvestProjectAssignment>> assignments;
    // The listing, extended by the verification; the cursors are taken from it.
    QList<HarvestTimeEntry> pulled;
    // What the repair step keeps back from the reconcile, the push and the day pull.
    QSet<QUuid> keptLocalIDs;
    bool isRepairPending = false;
    bool cursorsAllowed = true;
    // The reconcile began storing what the pass pulled.
    bool storesPulled = false;
    // The owed flush of the import was tried: once a pass has stored, whatever ends it.
    bool flushTried = false;
    // Why the import the pass stored may not be on the disk yet: its owed flush was refused. Told
    // with whatever ends the pass.
    std::optional<QString> unflushed;
    // A duplicate repair waits for a later pass: told with the refusals that end this one.
    bool repairDeferred = false;
};
