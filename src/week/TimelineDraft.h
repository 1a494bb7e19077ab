#pragma once

#include "calendar/WeekTimelineSelection.h"

#include <QDateTime>
#include <QUuid>
#include <optional>

// The block of a drag in progress on the week timeline (a new range, a moved or resized entry or
// placeholder) and the hover slot. Keeps the entry's id, never the record: the drag ends after
// saves and sync passes, and fetches the entry again when it commits.
struct TimelineDraft {
    std::optional<QUuid> entryID;
    std::optional<QUuid> placeholderID;
    // The start of the day column the draft lies on.
    QDateTime day;
    WeekTimelineSelection selection;

    bool operator==(const TimelineDraft &) const = default;
};
