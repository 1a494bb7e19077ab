#pragma once

#include "HarvestTimeEntryPatch.h"
#include "HarvestTimeEntryWrite.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The field groups of a linked entry changed locally and not yet confirmed by Harvest. A present
// group both marks the group as changed and keeps its value before the first unconfirmed change
// (the base). Stored as JSON on the entry's link:
//
//     {"notes": "…", "assignment": {"projectID": 1, "taskID": 2}, "time": {"day": "…", "start": "…", "end": "…"}}
//
// Absent groups and times are left out; a reader takes null like absent and ignores unknown keys.
struct HarvestPendingChanges {
    struct Assignment {
        qint64 projectID = 0;
        qint64 taskID = 0;
        bool operator==(const Assignment &) const = default;
    };
    struct TimeRange {
        QString day;
        std::optional<QString> start;
        std::optional<QString> end;
        bool operator==(const TimeRange &) const = default;
    };

    std::optional<QString> notes;
    std::optional<Assignment> assignment;
    std::optional<TimeRange> time;

    bool operator==(const HarvestPendingChanges &) const = default;
    bool isEmpty() const { return !notes && !assignment && !time; }

    // Marks each group that differs between the writes, keeping a mark already there (and so its
    // base), then drops every mark whose base equals the later write again.
    void record(const HarvestTimeEntryWrite &before, const HarvestTimeEntryWrite &after);
    // The marked groups from `local`, the others from `remote`; no external reference.
    HarvestTimeEntryWrite merged(const HarvestTimeEntryWrite &local, const HarvestTimeEntryWrite &remote) const;

    QByteArray encoded() const;
    // Throws JsonDecodingError for data that is not such an object.
    static HarvestPendingChanges decode(const QByteArray &data);

    // The body of an update: every field of the write without changes, else only the marked groups,
    // all values taken from the write. Never the external reference.
    static HarvestTimeEntryPatch patch(const HarvestTimeEntryWrite &write,
                                       const std::optional<HarvestPendingChanges> &changes);
};
