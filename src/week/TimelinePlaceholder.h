#pragma once

#include "calendar/WeekTimelineSelection.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

// A range reserved on a day column that is not an entry yet. Lives in the week view's state only:
// never stored, synced or backed up.
struct TimelinePlaceholder {
    QUuid id;
    QDateTime day;
    WeekTimelineSelection selection;

    // "placeholder-" and the upper-case UUID: the id of its editor popover and its object name.
    QString popoverID() const;

    bool operator==(const TimelinePlaceholder &) const = default;
};
